# The include rule that the include roots cannot enforce: an include path that climbs with
# ".." (or starts at "/") reaches any folder from the including file's own, past the layer
# order, so none is allowed; and under src/ a library's own headers go by its prefix too
# ("dbf/table.h", not "table.h"), so that every include says which library it reaches. Run as
# a script:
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
    if(path MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)" OR path MATCHES "^/"
       OR (source MATCHES "^${ROOT}/src/" AND line MATCHES "include[ \t]*\"" AND NOT path MATCHES "/"))
      file(RELATIVE_PATH shown ${ROOT} ${source})
      list(APPEND found "  ${shown}: ${line}")
    endif()
  endforeach()
endforeach()

if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Includes that climb out of their folder or lack their library's prefix (name "
                      "the header by its library's prefix, e.g. \"capture/vornalix.h\", and link "
                      "that library):\n${text}")
endif()
