# Fails when a source of the programs or their libraries includes a header
# of the display (platform/display/...), or, outside a main.cpp, of the
# runner (platform/runner/...).
#   cmake -DROOT=<source dir> "-DDIRS=installer;collector;tui;graphics" -P CheckProgramIncludes.cmake
set(broken "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE sources ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/(display|runner)/")
    get_filename_component(name ${source} NAME)
    foreach(line IN LISTS lines)
      if(line MATCHES "platform/display/" OR NOT name STREQUAL "main.cpp")
        file(RELATIVE_PATH where ${ROOT} ${source})
        list(APPEND broken "${where}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Layer rule broken: the programs include a front-end or the runner:\n  ${text}")
endif()
