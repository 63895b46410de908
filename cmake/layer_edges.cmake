# The table of edges between game folders (docs/contributing.md, "Edges
# between game folders"), read by the build (src/CMakeLists.txt: the view of
# the tree each game folder compiles against) and by the layer check
# (tests/check_layers.cmake), so that the two never disagree. Works in a
# configure and in a script (cmake -P).
#
# A row is "| from | to | by | why |": files of `from` may include headers of
# `to`; `by` says which of them do: "cpp" (only .cpp files) or "header" (a
# header does, so a folder that includes that header sees `to` as well).
cmake_policy(VERSION 3.25)

# pf_read_layer_edges(<doc> <rows var> <errors var>): the rows as
# "from>to>by", and a line of text for each malformed row (empty when there
# is none). A doc without the two markers is a fatal error: without a table
# every game folder would see only itself.
function(pf_read_layer_edges doc rows_var errors_var)
  if(NOT EXISTS ${doc})
    message(FATAL_ERROR "layer_edges.cmake: no table of edges at ${doc}")
  endif()
  file(READ ${doc} text)
  string(FIND "${text}" "<!-- layer-edges" table_begin)
  string(FIND "${text}" "<!-- end of layer-edges -->" table_end)
  if(table_begin EQUAL -1 OR table_end LESS table_begin)
    message(FATAL_ERROR "layer_edges.cmake: ${doc} has no layer-edges table between its markers")
  endif()
  math(EXPR table_length "${table_end} - ${table_begin}")
  string(SUBSTRING "${text}" ${table_begin} ${table_length} table)
  # Every line that starts like a row ("| word | word |"), to the end of its
  # third cell; the heading and the rule below it do not. (A ";" would split
  # the list.)
  string(REPLACE ";" "," table "${table}")
  string(REGEX MATCHALL "\n\\|[ \t]*[a-z_0-9]+[ \t]*\\|[ \t]*[a-z_0-9]+[ \t]*\\|[^|\n]*\\|?" lines "${table}")
  set(rows "")
  set(errors "")
  foreach(line ${lines})
    string(REGEX MATCH "\\|[ \t]*([a-z_0-9]+)[ \t]*\\|[ \t]*([a-z_0-9]+)[ \t]*\\|(.*)" _ "${line}")
    set(from ${CMAKE_MATCH_1})
    set(to ${CMAKE_MATCH_2})
    string(REGEX REPLACE "^[ \t]*([^| \t]*)[ \t]*\\|$" "\\1" by "${CMAKE_MATCH_3}")
    if(NOT by MATCHES "^(cpp|header)$")
      string(APPEND errors "  table row ${from} -> ${to}: its third column says \"cpp\" or \"header\"\n")
      continue()
    endif()
    list(APPEND rows "${from}>${to}>${by}")
  endforeach()
  set(${rows_var} "${rows}" PARENT_SCOPE)
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

# pf_layer_view_folders(<folder> <rows> <out var>): the folders a file of the
# game folder <folder> may reach: the core, the folder itself, the folders of
# its rows, and what their headers include in turn (the rows marked
# "header" from each folder reached, to the end), sorted.
function(pf_layer_view_folders folder rows out_var)
  set(seen core ${folder})
  set(pending "")
  foreach(row ${rows})
    string(REPLACE ">" ";" cells "${row}")
    list(GET cells 0 from)
    list(GET cells 1 to)
    if(from STREQUAL folder)
      list(APPEND pending ${to})
    endif()
  endforeach()
  while(pending)
    list(POP_FRONT pending next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    foreach(row ${rows})
      string(REPLACE ">" ";" cells "${row}")
      list(GET cells 0 from)
      list(GET cells 1 to)
      list(GET cells 2 by)
      if(from STREQUAL next AND by STREQUAL "header")
        list(APPEND pending ${to})
      endif()
    endforeach()
  endwhile()
  list(SORT seen)
  set(${out_var} "${seen}" PARENT_SCOPE)
endfunction()

# pf_make_layer_view(<view folder> <source folder> <folders...>): a folder of
# symbolic links to the given folders of <source folder>, and nothing else (a
# link left from an earlier table is removed).
function(pf_make_layer_view view source)
  file(MAKE_DIRECTORY ${view})
  file(GLOB present RELATIVE ${view} LIST_DIRECTORIES true ${view}/*)
  foreach(entry ${present})
    if(NOT entry IN_LIST ARGN)
      file(REMOVE ${view}/${entry})
    endif()
  endforeach()
  foreach(dir ${ARGN})
    if(IS_SYMLINK ${view}/${dir})
      file(READ_SYMLINK ${view}/${dir} target)
      if(target STREQUAL "${source}/${dir}")
        continue()
      endif()
      file(REMOVE ${view}/${dir})
    endif()
    file(CREATE_LINK ${source}/${dir} ${view}/${dir} SYMBOLIC)
  endforeach()
endfunction()
