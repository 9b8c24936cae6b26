kvaliks_gtest(dos_tests
  ${CMAKE_CURRENT_LIST_DIR}/dos_paths_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_sharing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_removable_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_host_error_test.cpp)
target_link_libraries(dos_tests PRIVATE runner)
