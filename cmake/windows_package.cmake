# The zip of a Windows build: the programs at its top (quarnel-convert.exe,
# and quarnel.exe where the window is built), with README.md. Nothing else
# of the install (manual pages) goes in.
install(TARGETS quarnel-convert RUNTIME DESTINATION . COMPONENT windows_zip)
if(TARGET quarnel)
  install(TARGETS quarnel RUNTIME DESTINATION . COMPONENT windows_zip)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT windows_zip)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quarnel)
set(CPACK_PACKAGE_VENDOR Quarnel)
set(CPACK_PACKAGE_FILE_NAME Quarnel-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
