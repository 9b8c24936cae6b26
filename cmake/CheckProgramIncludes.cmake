# The includes follow the layers. Fails, naming every line that breaks a
# rule, when
# - a source of the programs or their libraries (installer/, collector/,
#   tui/, graphics/) includes a header of the display (platform/display/...)
#   or, outside a main.cpp, of the runner (platform/runner/...);
# - a source of the machine (platform/ itself and its folders text/, input/,
#   dos/, graph/) includes a header of the display or of the runner: no
#   device includes a front-end;
# - a source of the display (platform/display/...) includes a header of the
#   graphics library (platform/graph/...), the machine's state
#   (platform/machine.h) or the runner: a front-end is handed its frame
#   record (platform/frame.h) and reads nothing else of the machine.
#   cmake -DROOT=<source dir> -P CheckProgramIncludes.cmake
set(broken "")

# Appends to `broken` the lines of the sources under `globs` (relative to
# ROOT) that include a header matching `forbidden`; a main.cpp may include
# one matching `main_may`.
function(check_includes globs forbidden main_may)
  set(patterns "")
  foreach(glob IN LISTS globs)
    list(APPEND patterns ${ROOT}/${glob})
  endforeach()
  file(GLOB_RECURSE sources ${patterns})
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(h|cpp)$")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${forbidden}")
    get_filename_component(name ${source} NAME)
    foreach(line IN LISTS lines)
      if(name STREQUAL "main.cpp" AND NOT main_may STREQUAL "" AND line MATCHES "[\"<]${main_may}")
        continue()
      endif()
      file(RELATIVE_PATH where ${ROOT} ${source})
      list(APPEND broken "${where}: ${line}")
    endforeach()
  endforeach()
  set(broken ${broken} PARENT_SCOPE)
endfunction()

check_includes("installer/*;collector/*;tui/*;graphics/*" "platform/(display|runner)/"
               "platform/runner/")
# The machine's own files: platform/*.h and *.cpp, not its libraries' folders.
file(GLOB machine_top RELATIVE ${ROOT} ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
foreach(file IN LISTS machine_top)
  check_includes("${file}" "platform/(display|runner)/" "")
endforeach()
check_includes("platform/text/*;platform/input/*;platform/dos/*;platform/graph/*"
               "platform/(display|runner)/" "")
check_includes("platform/display/*" "platform/(graph/|machine\\.h|runner/)" "")

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Layer rule broken: includes against the layers:\n  ${text}")
endif()
