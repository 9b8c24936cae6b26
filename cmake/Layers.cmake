# Layer rule: a library may link only the layers below it. Each layer target is
# registered with its rank; kvaliks_check_layers() fails the configure step when a
# target links a layer of the same or a higher rank, or reaches (through any
# chain of links) a target that kvaliks_never() forbids it, or when an
# include goes against the layers (CheckProgramIncludes.cmake).
#
# Ranks: machine 0; display and tui 1; graphics, the terminal's graphics
# page (terminal_graphics) and the runner 2; the runner with the terminal's
# graphics (graphics_runner) and the programs' libraries 3; the programs,
# tools, tests and benchmarks above.
set_property(GLOBAL PROPERTY KVALIKS_LAYERS "")
set_property(GLOBAL PROPERTY KVALIKS_NEVER "")

function(kvaliks_layer target rank)
  set_property(GLOBAL APPEND PROPERTY KVALIKS_LAYERS ${target})
  set_property(TARGET ${target} PROPERTY KVALIKS_RANK ${rank})
endfunction()

# `target` must never link `forbidden`, neither directly nor through others.
function(kvaliks_never target forbidden)
  set_property(GLOBAL APPEND PROPERTY KVALIKS_NEVER "${target}>${forbidden}")
endfunction()

# The targets that `target` links, directly or through others.
function(kvaliks_linked_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_property(links TARGET ${t} PROPERTY LINK_LIBRARIES)
    get_property(ilinks TARGET ${t} PROPERTY INTERFACE_LINK_LIBRARIES)
    list(APPEND todo ${links} ${ilinks})
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(kvaliks_check_layers)
  get_property(layers GLOBAL PROPERTY KVALIKS_LAYERS)
  foreach(t IN LISTS layers)
    get_property(rank TARGET ${t} PROPERTY KVALIKS_RANK)
    get_property(links TARGET ${t} PROPERTY LINK_LIBRARIES)
    get_property(ilinks TARGET ${t} PROPERTY INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS links ilinks)
      if(TARGET ${dep} AND dep IN_LIST layers)
        get_property(drank TARGET ${dep} PROPERTY KVALIKS_RANK)
        if(NOT drank LESS rank)
          message(FATAL_ERROR "Layer rule broken: ${t} (rank ${rank}) links ${dep} (rank ${drank})")
        endif()
      endif()
    endforeach()
  endforeach()
  get_property(never GLOBAL PROPERTY KVALIKS_NEVER)
  foreach(pair IN LISTS never)
    string(REPLACE ">" ";" pair "${pair}")
    list(GET pair 0 t)
    list(GET pair 1 forbidden)
    if(NOT TARGET ${t})
      continue()
    endif()
    kvaliks_linked_closure(${t} reached)
    if(forbidden IN_LIST reached)
      message(FATAL_ERROR "Layer rule broken: ${t} must never link ${forbidden}")
    endif()
  endforeach()

  # The includes follow the layers (CheckProgramIncludes.cmake says how):
  # checked now and by a test, so that a new include is caught without
  # configuring again.
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckProgramIncludes.cmake)
  set(check ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${script})
  execute_process(COMMAND ${check} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Layer rule broken: see the includes above")
  endif()
  add_test(NAME Layers.IncludesFollowTheLayers COMMAND ${check})

  # Each rule of the check bites: a small tree of one file with a forbidden
  # include is refused with that file named; includes that the layers allow
  # pass.
  set(cases
    "program_includes_display|collector/screen.cpp|platform/display/frontends.h"
    "library_includes_runner|tui/keys.h|platform/runner/program.h"
    "machine_includes_display|platform/poll.cpp|platform/display/frontends.h"
    "device_includes_runner|platform/input/keyboard.cpp|platform/runner/settings.h"
    "display_includes_graph|platform/display/terminal/terminal.cpp|platform/graph/graph.h"
    "display_includes_machine|platform/display/window/window.cpp|platform/machine.h")
  set(allowed
    "installer/main.cpp|platform/runner/program.h"
    "platform/runner/program.cpp|platform/display/frontends.h"
    "platform/display/headless/headless.cpp|platform/text/screen.h"
    "platform/display/terminal/frame.h|platform/frame.h"
    "graphics/draw.cpp|platform/graph/graph.h"
    "platform/poll.cpp|platform/machine.h")
  set(trees ${PROJECT_BINARY_DIR}/include_check)
  file(REMOVE_RECURSE ${trees})
  foreach(entry IN LISTS allowed)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 file)
    list(GET entry 1 header)
    file(WRITE ${trees}/allowed/${file} "#include \"${header}\"\n")
  endforeach()
  add_test(NAME Layers.IncludeCheckPassesWhatTheLayersAllow
           COMMAND ${CMAKE_COMMAND} -DROOT=${trees}/allowed -P ${script})
  foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 file)
    list(GET entry 2 header)
    file(WRITE ${trees}/${name}/${file} "#include <vector>\n#include \"${header}\"\n")
    add_test(NAME Layers.IncludeCheckRefuses.${name}
             COMMAND ${CMAKE_COMMAND} -DROOT=${trees}/${name} -P ${script})
    set_tests_properties(Layers.IncludeCheckRefuses.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "Layer rule broken:.*${file}: #include \"${header}\"")
  endforeach()
endfunction()
