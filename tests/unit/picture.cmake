# Picture files: the reader and its records on the headless machine, the
# rotated arc, and the text form that the tests' fixtures are written in.
get_property(font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
get_property(picture_dir GLOBAL PROPERTY KVALIKS_PICTURE_DIR)
kvaliks_gtest(picture_tests
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_budget_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_records_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_arc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_text_test.cpp)
target_link_libraries(picture_tests PRIVATE graphics picture_text runner)
target_compile_definitions(picture_tests PRIVATE KVALIKS_FONT_DIR="${font_dir}"
  KVALIKS_PICTURE_DIR="${picture_dir}"
  KVALIKS_PICTURE_SEEDS="${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/picture")
add_dependencies(picture_tests chr_fonts pictures)
