# The terminal front-end's parts: the key decoder and bracketed paste, the
# capabilities and their replies, the input pump, the text painter,
# colours, the composed frame, the graphics screen in every form, and the
# tty session on a pseudo-terminal of the test's own.
kvaliks_gtest(terminal_unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/terminal/capabilities_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/input_pump_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/text_painter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/tty_session_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_paste_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_graphics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_blocks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_geometry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_sharp_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_kitty_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_inline_image_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_replies_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/passthrough_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/image_stream_reader.cpp)
find_package(PNG REQUIRED)
target_link_libraries(terminal_unit_tests PRIVATE terminal_graphics libsixel_reference PNG::PNG)
