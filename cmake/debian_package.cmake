# The Debian package: `cpack -G DEB` in the build folder makes
# quarnel_<version>_<arch>.deb of everything `cmake --install` puts in place
# (both programs, their manual pages, the bash completion, the desktop
# entry, the type of .xyz files, the icons and the metainfo), with the
# licence as the package's copyright file. Its Depends are read from the
# programs' shared libraries by dpkg-shlibdeps (Debian's dpkg-dev).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnel
        RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quarnel)
set(CPACK_PACKAGE_CONTACT "The Quarnel developers <quarnel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert .xyz point files into VTK files for ParaView")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarnel turns scattered-point text files (x y z per line, and more columns)\n"
    "into legacy VTK or VTK XML files that ParaView opens: a window, quarnel, and\n"
    "a command-line converter, quarnel-convert.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the window loads as plug-ins, which no program links: Qt's SVG
# plug-ins draw its icon; the GTK theme gives a GTK desktop's file dialog.
if(TARGET quarnel)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-gtk-platformtheme)
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS paraview)
find_program(QUARNEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUARNEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  message(STATUS "Debian package (cpack -G DEB): Depends read by dpkg-shlibdeps")
else()
  message(STATUS "Debian package: no dpkg-shlibdeps (dpkg-dev), so cpack -G DEB would "
                 "write no Depends: the package is left out")
  set(CPACK_GENERATOR "")
endif()
include(CPack)
