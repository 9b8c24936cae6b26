kvaliks_gtest(collector_tests
  ${CMAKE_CURRENT_LIST_DIR}/collector/fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collector/central_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collector/screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collector/sharing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collector/transfer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collector/removable_test.cpp)
target_link_libraries(collector_tests PRIVATE collector runner)
target_link_libraries(collector_tests PRIVATE test_screen_golden)
