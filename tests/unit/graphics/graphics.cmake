# The graphics toolkit: its start-up, fonts and pages; screen images, the
# idle effect, the dump hot key and the text input field; picture files (the
# reader and its records on the headless machine, the rotated arc), whose
# fixtures are written in the picture tools' text form.
get_property(kvaliks_font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
get_property(kvaliks_picture_dir GLOBAL PROPERTY KVALIKS_PICTURE_DIR)
kvaliks_gtest(graphics_tests
  ${CMAKE_CURRENT_LIST_DIR}/toolkit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_image_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_effect_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dump_key_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_field_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_budget_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_records_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_arc_test.cpp)
target_link_libraries(graphics_tests PRIVATE graphics picture_text runner)
target_compile_definitions(graphics_tests PRIVATE KVALIKS_FONT_DIR="${kvaliks_font_dir}"
  KVALIKS_PICTURE_DIR="${kvaliks_picture_dir}"
  KVALIKS_PICTURE_SEEDS="${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/picture")
add_dependencies(graphics_tests chr_fonts pictures)
