# The zip of a Windows build: one folder, Quarnel-<version>-win64, holding
# the programs (quarnel-convert.exe, and quarnel.exe where the window is
# built), README.md and LICENSE. Nothing else of the install (manual pages)
# goes in.
install(TARGETS quarnel-convert RUNTIME DESTINATION . COMPONENT windows_zip)
if(TARGET quarnel)
  install(TARGETS quarnel RUNTIME DESTINATION . COMPONENT windows_zip)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
        COMPONENT windows_zip)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quarnel)
set(CPACK_PACKAGE_VENDOR Quarnel)
set(CPACK_PACKAGE_FILE_NAME Quarnel-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# A component install leaves out the top folder unless told for components.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
