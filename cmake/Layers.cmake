# Layer rule: a library may link only the layers below it. Each layer target is
# registered with its rank; kvaliks_check_layers() fails the configure step when a
# target links a layer of the same or a higher rank, or reaches (through any
# chain of links) a target that kvaliks_never() forbids it, or when the
# programs include a front-end's header.
#
# Ranks: machine 0; display and tui 1; graphics 2; the runner and the
# programs' libraries 3; the programs, tools, tests and benchmarks above.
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

  # The programs and their libraries never include a front-end's header, and
  # only a program's main.cpp includes the runner's: checked now and by a
  # test, so that a new include is caught without configuring again.
  set(dirs installer collector tui graphics)
  set(check ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DDIRS=${dirs}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckProgramIncludes.cmake)
  execute_process(COMMAND ${check} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Layer rule broken: see the includes above")
  endif()
  add_test(NAME Layers.ProgramsIncludeNoFrontEnd COMMAND ${check})
endfunction()
