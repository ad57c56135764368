# Checks every #include "folder/..." of the sources under SOURCE_ROOT against the layer order of
# the layout table in README (the rows "| `src/<folder>` | ..."): a file may include its own
# layer and the layers listed above it, never one listed below it. A folder missing from the
# table and an include that climbs out with ".." fail as well.
#   cmake -DSOURCE_ROOT=<folder with the layer folders> -DREADME=<README.md> -P layer_check.cmake

if(NOT IS_DIRECTORY "${SOURCE_ROOT}" OR NOT EXISTS "${README}")
  message(FATAL_ERROR "usage: cmake -DSOURCE_ROOT=<src> -DREADME=<README.md> -P layer_check.cmake")
endif()

get_filename_component(SOURCE_ROOT "${SOURCE_ROOT}" ABSOLUTE)

# The layers, lowest first, as the README's layout table lists them.
file(STRINGS "${README}" rows REGEX "^\\| `src/[a-z_]+` \\|")
set(layers "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\\| `src/([a-z_]+)` \\|.*" "\\1" layer "${row}")
  list(APPEND layers "${layer}")
endforeach()
if(NOT layers)
  message(FATAL_ERROR "no layout table (rows \"| `src/<folder>` |\") in ${README}")
endif()

set(violations "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_ROOT}/${folder}")
    continue()
  endif()
  list(FIND layers "${folder}" own)
  if(own EQUAL -1)
    list(APPEND violations "src/${folder} is not in the README's layout table")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/${folder}/*.h"
       "${SOURCE_ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(included MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND violations "src/${source} includes ${included}: a path out of its folder")
        continue()
      endif()
      if(NOT included MATCHES "/")
        continue()  # generated headers such as build_config.h
      endif()
      string(REGEX REPLACE "/.*" "" target "${included}")
      list(FIND layers "${target}" other)
      if(other GREATER own)
        list(APPEND violations
             "src/${source} includes ${included}: ${target} is a layer above ${folder}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layer order (${layers}):\n  ${text}")
endif()
message(STATUS "Includes follow the layer order: ${layers}")
