# Checks that the converter (cli/) and the window (ui/) include no engine
# header but those at the top of engine/, the engine's interface: a header
# of a room (engine/numbers/, engine/vtk/, …) is the engine's own business.
# Their include paths cannot tell, since the interface's headers include
# rooms below them. Run as: cmake -DSOURCE_DIR=<project> -P this file.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<project> -P engine_interface_check.cmake")
endif()

file(GLOB_RECURSE room_headers RELATIVE ${SOURCE_DIR}/engine
     ${SOURCE_DIR}/engine/*/*.h ${SOURCE_DIR}/engine/*/*.inc)
set(room_names)
foreach(header IN LISTS room_headers)
  get_filename_component(name ${header} NAME)
  list(APPEND room_names ${name})
endforeach()
if(NOT room_names)
  message(FATAL_ERROR "no room headers found under ${SOURCE_DIR}/engine")
endif()

set(faults 0)
foreach(side cli ui)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${side}/*.cpp ${SOURCE_DIR}/${side}/*.h)
  # A header of the side's own that bears a room header's name is its own.
  set(own_names)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    list(APPEND own_names ${name})
  endforeach()
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      get_filename_component(name ${included} NAME)
      if(name IN_LIST room_names AND NOT name IN_LIST own_names)
        file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
        message(SEND_ERROR "${where} includes ${included}, a header inside the engine's rooms")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults EQUAL 0)
  message(STATUS "cli/ and ui/ include only the engine's interface")
endif()
