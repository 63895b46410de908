# Fails when a file of the core or of a game folder includes a library header
# (Box2D, Bullet, SDL, OpenGL/EGL, SQLite, stb, JSON, CLI) or reaches into
# another layer by a relative path. Only src/engine and src/app bind the
# libraries. Run as: cmake -DSRC=<src folder> -P check_layers.cmake
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(library_header "#[ \t]*include[ \t]*[<\"](box2d/|SDL|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/|sqlite3|epoxy/|EGL/|GL/|GLES|stb/|stb_|nlohmann/|CLI/)")
set(relative_escape "#[ \t]*include[ \t]*\"\\.\\./")
set(bad "")
foreach(f ${files})
  if(f MATCHES "^(engine|app)/")
    continue()
  endif()
  file(STRINGS ${SRC}/${f} lines REGEX "#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "${library_header}" OR line MATCHES "${relative_escape}")
      string(APPEND bad "  src/${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "library or cross-layer headers outside src/engine and src/app:\n${bad}")
endif()
