# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
#   <prefix>/bin/pearlfall                      the program
#   <prefix>/share/pearlfall/assets/            project, scenes, templates, materials
#   <prefix>/share/pearlfall/fonts/             the UI's fonts (the program looks here first)
#   <prefix>/share/applications/pearlfall.desktop
#   <prefix>/share/icons/hicolor/256x256/apps/pearlfall.png   drawn by the program at install time
#
# The program finds its assets and fonts from its own location
# (<prefix>/bin → <prefix>/share/pearlfall), so an installed copy needs no
# options.

include(GNUInstallDirs)

install(TARGETS pearlfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pearlfall/assets)
set(PF_FONT_DIR /usr/share/fonts/truetype/dejavu)
install(FILES ${PF_FONT_DIR}/DejaVuSans.ttf ${PF_FONT_DIR}/DejaVuSans-Bold.ttf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pearlfall/fonts)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pearlfall.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is drawn by the installed program itself, into the staging folder
# (DESTDIR) when CPack packs it.
set(PF_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(CODE "
  set(icon_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PF_ICON_DIR}\")
  file(MAKE_DIRECTORY \"\${icon_dir}\")
  execute_process(COMMAND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pearlfall\"
                          --write-icon \"\${icon_dir}/pearlfall.png\" RESULT_VARIABLE icon_result)
  if(NOT icon_result EQUAL 0)
    message(FATAL_ERROR \"the installed program could not draw its icon (\${icon_result})\")
  endif()
  message(STATUS \"Drawn: \${icon_dir}/pearlfall.png\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pearlfall)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "Pearlfall developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual boba-tea game: shoot boba at cups, multiply the pearls")
set(CPACK_PACKAGE_CONTACT "Pearlfall developers <dev@pearlfall.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the program links (SDL2, epoxy, EGL, Box2D, Bullet,
# SQLite, stb) become the package's dependencies; the Mesa drivers are loaded
# at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0, libglx-mesa0")
include(CPack)
