target_sources(machine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp ${CMAKE_CURRENT_LIST_DIR}/mouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machine_input.cpp ${CMAKE_CURRENT_LIST_DIR}/paste.cpp)
