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
# Linked in from its static archives, which libncurses-dev ships: a program
# then maps and relocates no ncurses library at its start (a tenth of
# Karvelo's start-up and 0.3 MB of its resident size). The terminals'
# descriptions are read from the system's terminfo database all the same.
option(KVALIKS_STATIC_NCURSES "Link ncursesw into the programs from its static archives" ON)
set(ncursesw_libraries ${NCURSESW_LINK_LIBRARIES})
if(KVALIKS_STATIC_NCURSES)
  set(ncursesw_archives "")
  foreach(name IN LISTS NCURSESW_STATIC_LIBRARIES)
    if(name STREQUAL "ncursesw" OR name STREQUAL "tinfo")
      find_library(KVALIKS_${name}_ARCHIVE NAMES lib${name}.a
        HINTS ${NCURSESW_STATIC_LIBRARY_DIRS} ${NCURSESW_LIBDIR})
      if(NOT KVALIKS_${name}_ARCHIVE)
        message(STATUS "lib${name}.a not found: ncursesw is linked as a shared library")
        set(ncursesw_archives "")
        break()
      endif()
      list(APPEND ncursesw_archives ${KVALIKS_${name}_ARCHIVE})
    else()
      list(APPEND ncursesw_archives ${name})
    endif()
  endforeach()
  if(ncursesw_archives)
    set(ncursesw_libraries ${ncursesw_archives})
  endif()
endif()
target_link_libraries(display PRIVATE ${ncursesw_libraries})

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
