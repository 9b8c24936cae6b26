get_property(installer_picture_dir GLOBAL PROPERTY KVALIKS_PICTURE_DIR)
kvaliks_gtest(installer_tests
  ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copy_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_ahead_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/farewell_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_entry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_test.cpp)
target_link_libraries(installer_tests PRIVATE installer_lib runner)
target_link_libraries(installer_tests PRIVATE test_screen_golden)
target_compile_definitions(installer_tests PRIVATE
  INSTALLER_TEST_PICTURE="${installer_picture_dir}/inst_01.pic")
add_dependencies(installer_tests pictures)
