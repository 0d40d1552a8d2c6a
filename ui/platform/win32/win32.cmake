# The window on Windows: the layer on the Win32 API (no other toolkit), and
# quarnel.exe, a program of the GUI subsystem linked statically (no DLLs to
# ship), with its icon, picture, version and manifest as resources.
enable_language(RC)

add_library(quarnel_win32_ui STATIC
  platform/win32/accessible_name.cpp
  platform/win32/application.cpp
  platform/win32/background_run.cpp
  platform/win32/call_queue.cpp
  platform/win32/desktop.cpp
  platform/win32/list_tips.cpp
  platform/win32/message_box.cpp
  platform/win32/message_loop.cpp
  platform/win32/open_dialog.cpp
  platform/win32/scrolling_window.cpp
  platform/win32/text.cpp
  platform/win32/win32_main_window.cpp
)
target_include_directories(quarnel_win32_ui PRIVATE platform platform/win32)
# The system's functions in their UTF-16 forms, for the Windows versions
# the engine names (its public definitions).
target_link_libraries(quarnel_win32_ui PUBLIC quarnel_window quarnel_engine
  comctl32 comdlg32 shell32 shlwapi ole32 oleacc uuid gdi32 user32)

add_executable(quarnel WIN32 platform/win32/main.cpp platform/win32/quarnel.rc)
target_link_libraries(quarnel PRIVATE quarnel_win32_ui)
# wmain: the arguments as UTF-16.
target_link_options(quarnel PRIVATE -municode -static)
# The manifest carries the project's version; the version resource takes
# it as four numbers, the parts a version leaves out being 0.
set(manifest_dir ${CMAKE_CURRENT_BINARY_DIR}/manifest)
configure_file(platform/win32/quarnel.manifest ${manifest_dir}/quarnel.manifest @ONLY)
set(version_numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
                    ${PROJECT_VERSION_TWEAK})
list(TRANSFORM version_numbers REPLACE "^$" "0")
list(JOIN version_numbers "," version_numbers)
set_property(SOURCE platform/win32/quarnel.rc APPEND PROPERTY COMPILE_DEFINITIONS
  QUARNEL_VERSION_NUMBERS=${version_numbers})
# The resource compiler finds the art and the manifest by their names.
set_property(SOURCE platform/win32/quarnel.rc APPEND PROPERTY INCLUDE_DIRECTORIES
  ${CMAKE_CURRENT_SOURCE_DIR}/art ${manifest_dir})
set_property(SOURCE platform/win32/quarnel.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/art/icons/quarnel.ico ${CMAKE_CURRENT_SOURCE_DIR}/art/Image1.bmp
  ${manifest_dir}/quarnel.manifest)

install(TARGETS quarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
