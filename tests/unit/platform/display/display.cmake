# The display: the sharp scale's axis, the terminal front-end's parts (the
# key decoder and bracketed paste, the capabilities and their replies, the
# input pump, the text painter, colours, the composed frame, the graphics
# screen in every form, the tty session on a pseudo-terminal of the test's
# own), which signal stops, notes or crashes a program, and the stop
# handlers that a run of a program has.
set(display_test_dir ${CMAKE_CURRENT_LIST_DIR})
kvaliks_gtest(display_tests
  ${display_test_dir}/sharp_axis_test.cpp
  ${display_test_dir}/signal_roles_test.cpp
  ${display_test_dir}/terminal/capabilities_test.cpp
  ${display_test_dir}/terminal/capabilities_replies_test.cpp
  ${display_test_dir}/terminal/graphics_blocks_test.cpp
  ${display_test_dir}/terminal/graphics_form_test.cpp
  ${display_test_dir}/terminal/graphics_geometry_test.cpp
  ${display_test_dir}/terminal/graphics_inline_test.cpp
  ${display_test_dir}/terminal/graphics_kitty_test.cpp
  ${display_test_dir}/terminal/graphics_png_test.cpp
  ${display_test_dir}/terminal/graphics_screen_test.cpp
  ${display_test_dir}/terminal/graphics_sharp_test.cpp
  ${display_test_dir}/terminal/graphics_terminal_test.cpp
  ${display_test_dir}/terminal/input_decoder_test.cpp
  ${display_test_dir}/terminal/input_paste_test.cpp
  ${display_test_dir}/terminal/input_pump_test.cpp
  ${display_test_dir}/terminal/text_frame_test.cpp
  ${display_test_dir}/terminal/text_painter_test.cpp
  ${display_test_dir}/terminal/tty_passthrough_test.cpp
  ${display_test_dir}/terminal/tty_session_test.cpp)
target_link_libraries(display_tests PRIVATE runner terminal_graphics libsixel_reference
  libpng_reference test_image_readers)

# The window front-end (only when the build found SDL2): its renderer, layout,
# scale and sound without SDL, and the front-end itself on SDL's dummy video
# driver and disk audio driver, with golden screens beside its tests and the
# window's pixels against the oracle (tests/support/window_oracle.h).
get_property(kvaliks_window GLOBAL PROPERTY KVALIKS_WINDOW_FRONTEND)
if(kvaliks_window)
  find_package(PNG REQUIRED)
  kvaliks_gtest(window_tests
    ${display_test_dir}/window/layout_test.cpp
    ${display_test_dir}/window/render_test.cpp
    ${display_test_dir}/window/scale_test.cpp
    ${display_test_dir}/window/frontend_test.cpp
    ${display_test_dir}/window/stop_test.cpp
    ${display_test_dir}/window/png_io.cpp)
  target_link_libraries(window_tests PRIVATE runner collector test_window_oracle PkgConfig::SDL2
    PNG::PNG)
  target_compile_definitions(window_tests PRIVATE
    KVALIKS_WINDOW_GOLDEN_DIR="${display_test_dir}/window")
endif()
