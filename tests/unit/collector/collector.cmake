kvaliks_gtest(collector_tests
  ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/central_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/removable_test.cpp)
target_link_libraries(collector_tests PRIVATE collector runner)
target_link_libraries(collector_tests PRIVATE test_screen_golden)
