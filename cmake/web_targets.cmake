# The two programs of the browser build, linked from the same objects:
#   pearlfall       the page's game (build/web/): WebGL 2, the assets and
#                   fonts packed into pearlfall.data, saves on IndexedDB;
#   pearlfall_node  the same game for node (build/web-node/), on the real
#                   file system, for the tests and the benchmark.
# The fonts are the DejaVu fonts cut down to the game's characters
# (tools/web/subset_fonts.py, run by scripts/web); a build without them
# takes the whole fonts. Without a mixer the sounds are not packed: nobody
# could hear them.
if(NOT PF_WEB_FONT_DIR)
  set(PF_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
endif()
set(PF_WEB_EXCLUDE)
if(NOT PF_AUDIO_MIXER)
  set(PF_WEB_EXCLUDE --exclude-file=*.wav)
endif()

set(PF_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

target_link_options(pearlfall PRIVATE ${PF_WEB_COMMON_LINK}
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL2's browser audio calls these from its own script (a file, so that
  # no shell or build tool reads their '$').
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library_funcs.json"
  "-sEXPORTED_FUNCTIONS=_main,_pf_page_state,_pf_page_set_visible,_pf_page_store_flush,_pf_page_frame_times"
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency"
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  "--preload-file=${PF_WEB_FONT_DIR}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "--preload-file=${PF_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  --exclude-file=*.md ${PF_WEB_EXCLUDE})
set_target_properties(pearlfall PROPERTIES SUFFIX ".js")
# The data package is made at the link: a changed asset or font links again.
file(GLOB_RECURSE PF_WEB_PACKED CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET pearlfall APPEND PROPERTY LINK_DEPENDS ${PF_WEB_PACKED} ${PF_WEB_FONT_DIR}/DejaVuSans.ttf
                                                         ${PF_WEB_FONT_DIR}/DejaVuSans-Bold.ttf)

add_executable(pearlfall_node ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
target_compile_options(pearlfall_node PRIVATE ${PF_WARNINGS})
target_link_libraries(pearlfall_node PRIVATE pf_app pf_all CLI11::CLI11 nlohmann_json::nlohmann_json)
# Synchronous start-up (node 20's fetch cannot read a file: URL), the
# machine's files as they are, the exit code as the process's.
target_link_options(pearlfall_node PRIVATE ${PF_WEB_COMMON_LINK}
  -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
set_target_properties(pearlfall_node PROPERTIES SUFFIX ".js")
