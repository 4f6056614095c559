# What `cmake --install BUILD --prefix PREFIX` puts in place, and the Debian package CPack builds
# from the same rules (`cpack -G DEB` in the build folder):
#
#   PREFIX/bin/strongroom
#   PREFIX/share/strongroom/content/...           found by the binary from its own folder
#   PREFIX/share/applications/strongroom.desktop
#   PREFIX/share/icons/hicolor/SIZExSIZE/apps/strongroom.png
#
# The icons are drawn by tools/icon/gen_icon.py and checked in, like the game's content.

install(TARGETS strongroom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${STRONGROOM_CONTENT_INSTALL_DIR}
        PATTERN README.md EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/strongroom.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/strongroom-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME strongroom.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strongroom)
set(CPACK_PACKAGE_VENDOR "Strongroom")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person shooter: clear a bank of armed robbers, floor by floor")
set(CPACK_PACKAGE_DESCRIPTION "You are the agent sent in when armed robbers take a bank: clear it over \
eighteen missions, with stealth entries, a timed hostage rescue and an alarm finale. Keyboard, mouse \
and game controller.")
set(CPACK_PACKAGE_CONTACT "Strongroom maintainers <maintainers@strongroom.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://strongroom.example.org")
# The shared libraries' packages come from dpkg-shlibdeps. What is opened at run time is named
# here: the font (by its path), OpenGL (SDL loads libGL itself) with Mesa's drivers where the
# machine has no other, and the desktop's opener for links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
include(CPack)
