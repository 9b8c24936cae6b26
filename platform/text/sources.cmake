target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/video.cpp ${CMAKE_CURRENT_LIST_DIR}/console.cpp)
