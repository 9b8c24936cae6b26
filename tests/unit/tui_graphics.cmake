# The text-mode library's drawing on a graphics screen (the clock), checked
# pixel by pixel on the EGA model.
get_property(kvaliks_font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
kvaliks_gtest(tui_graphics_tests ${CMAKE_CURRENT_LIST_DIR}/graphics_clock_test.cpp)
target_link_libraries(tui_graphics_tests PRIVATE tui runner)
target_compile_definitions(tui_graphics_tests PRIVATE KVALIKS_FONT_DIR="${kvaliks_font_dir}")
