# The front-ends. ncursesw is the terminal's, private to this library; SDL2
# is opened by the window front-end at run time only. The terminal's
# graphics page, the one part that needs libpng, is a library of its own
# below: only programs that show graphics link it.
add_library(display
  ${CMAKE_CURRENT_LIST_DIR}/sharp_axis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signal_roles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/capabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/input_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/input_pump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/text_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/text_colours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/text_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/tty_passthrough.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/tty_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/tty_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/tty_signals.cpp
)
target_link_libraries(display PUBLIC machine)
include(${CMAKE_CURRENT_LIST_DIR}/window/window.cmake)

# The terminal front-end draws through ncurses' wide-character build. Only
# tty_screen.cpp includes curses.h.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED ncursesw)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/terminal/tty_screen.cpp PROPERTIES
  COMPILE_OPTIONS "${NCURSESW_CFLAGS}")
target_link_libraries(display PRIVATE ${NCURSESW_LINK_LIBRARIES})

# The terminal's graphics page in every form (terminal/graphics_screen.h).
# PNG pictures for the kitty graphics protocol and inline images
# (graphics_png.cpp), through libpng.
add_library(terminal_graphics
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_base64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_inline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_kitty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_page_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_presenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_sharp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_sixel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/graphics_terminal.cpp
)
find_package(PNG REQUIRED)
target_link_libraries(terminal_graphics PUBLIC display PRIVATE PNG::PNG)
