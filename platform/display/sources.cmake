target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/poll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signal_roles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_sixel.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/window.cmake)

# The terminal front-end draws through ncurses' wide-character build. Only
# terminal_screen.cpp includes curses.h.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED ncursesw)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/terminal_screen.cpp PROPERTIES
  COMPILE_OPTIONS "${NCURSESW_CFLAGS}")
target_link_libraries(platform PRIVATE ${NCURSESW_LINK_LIBRARIES})

# Sixel images of the graphics page. Only terminal_sixel.cpp includes sixel.h.
pkg_check_modules(LIBSIXEL REQUIRED libsixel)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/terminal_sixel.cpp PROPERTIES
  COMPILE_OPTIONS "${LIBSIXEL_CFLAGS}")
target_link_libraries(platform PRIVATE ${LIBSIXEL_LINK_LIBRARIES})
