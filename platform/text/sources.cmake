target_sources(machine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/video.cpp ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen.cpp)
