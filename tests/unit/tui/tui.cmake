# The text-mode UI library: direct output, windows, key codes and the
# type-ahead, events and clicks, menus, the mouse, the clock (on the text
# screen and, pixel by pixel on the EGA model, on a graphics screen) and the
# text dump.
get_property(kvaliks_font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
kvaliks_gtest(tui_tests
  ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mouse_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_graphics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_dump_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menus_test.cpp)
target_link_libraries(tui_tests PRIVATE tui runner)
target_compile_definitions(tui_tests PRIVATE KVALIKS_FONT_DIR="${kvaliks_font_dir}")
