# The include rule that the include roots cannot enforce: an include path that climbs with
# ".." (or starts at "/") reaches any folder from the including file's own, past the layer
# order, so none is allowed. Run as a script:
#     cmake -DROOT=<folder> -DDIRS=<folder;folder;...> -P include_rule.cmake
# scans every .h and .cpp under ROOT/<each of DIRS> and fails naming each offending include.
if(NOT ROOT OR NOT DIRS)
  message(FATAL_ERROR "include_rule.cmake: ROOT and DIRS must be given")
endif()

set(patterns)
foreach(dir ${DIRS})
  list(APPEND patterns ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
endforeach()
file(GLOB_RECURSE sources ${patterns})

set(found)
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" path "${line}")
    if(path MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)" OR path MATCHES "^/")
      file(RELATIVE_PATH shown ${ROOT} ${source})
      list(APPEND found "  ${shown}: ${line}")
    endif()
  endforeach()
endforeach()

if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Includes that climb out of their folder (name the header by its library's "
                      "prefix, e.g. \"capture/vornalix.h\", and link that library):\n${text}")
endif()
