# Layer rule: a library may link only the layers below it. Each layer target is
# registered with its rank; kvaliks_check_layers() fails the configure step when a
# target links a layer of the same or a higher rank.
set_property(GLOBAL PROPERTY KVALIKS_LAYERS "")

function(kvaliks_layer target rank)
  set_property(GLOBAL APPEND PROPERTY KVALIKS_LAYERS ${target})
  set_property(TARGET ${target} PROPERTY KVALIKS_RANK ${rank})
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
endfunction()
