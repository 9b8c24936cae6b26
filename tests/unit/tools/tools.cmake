# Our tools: the stroked fonts that make_chr builds (each still reads and
# carries the acknowledgement), the picture files' text form, and the icon
# tool (coverage of its shapes, their order, the SVG and the PNG).
get_property(kvaliks_font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
find_package(PNG REQUIRED)
kvaliks_gtest(tools_tests
  ${CMAKE_CURRENT_LIST_DIR}/make_chr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icons/icon_raster_test.cpp)
target_link_libraries(tools_tests PRIVATE picture_text icon_raster PNG::PNG)
target_compile_definitions(tools_tests PRIVATE KVALIKS_FONT_DIR="${kvaliks_font_dir}")
add_dependencies(tools_tests chr_fonts)
