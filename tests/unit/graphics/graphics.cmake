# Screen images, the idle effect, the dump hot key and the text input field.
kvaliks_gtest(effects_tests
  ${CMAKE_CURRENT_LIST_DIR}/effects/fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/screen_image_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/idle_effect_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/dump_key_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/input_field_test.cpp)
target_link_libraries(effects_tests PRIVATE graphics runner)
