# The window front-end, built when SDL2's headers are found; otherwise
# window_stub.cpp stands in and MakeWindowFrontend() gives nullptr. Nothing
# links SDL2: sdl_api.cpp opens it at run time when a window is wanted. Its text-mode font table
# is made at build time from console-cyrillic's 866_8x16.psf by
# tools/psf16_to_table, and its icon from the package's icon by
# tools/icons/make_icons.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 IMPORTED_TARGET GLOBAL sdl2)
if(NOT SDL2_FOUND)
  message(STATUS "SDL2 not found: the window front-end (KVALIKS_DISPLAY=window) is left out")
  target_sources(display PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window_stub.cpp)
  set_property(GLOBAL PROPERTY KVALIKS_WINDOW_FRONTEND OFF)
  return()
endif()
message(STATUS "SDL2 ${SDL2_VERSION} found: the window front-end is built")
set_property(GLOBAL PROPERTY KVALIKS_WINDOW_FRONTEND ON)

add_executable(psf16_to_table ${PROJECT_SOURCE_DIR}/tools/psf16_to_table.cpp)
kvaliks_layer(psf16_to_table 0)
set(window_font_psf /usr/share/console-cyrillic/866_8x16.psf)
set(window_font_table ${CMAKE_CURRENT_BINARY_DIR}/generated/window_font_table.cpp)
add_custom_command(OUTPUT ${window_font_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND psf16_to_table ${window_font_psf} ${window_font_table}
  DEPENDS psf16_to_table ${window_font_psf}
  COMMENT "Window text font table from 866_8x16.psf")

set(window_icon_table ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon_table.cpp)
add_custom_command(OUTPUT ${window_icon_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND make_icons --table kvaliks 64 ${window_icon_table} kWindowIcon
  DEPENDS make_icons
  COMMENT "Window icon table from the package's icon")

set(window_sources
  ${CMAKE_CURRENT_LIST_DIR}/sdl_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_paste.cpp)
target_sources(display PRIVATE
  ${window_sources}
  ${CMAKE_CURRENT_LIST_DIR}/window_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_sound.cpp
  ${window_font_table}
  ${window_icon_table})
# Only the files that talk to SDL see its headers.
set_source_files_properties(${window_sources} PROPERTIES COMPILE_OPTIONS "${SDL2_CFLAGS}")
target_link_libraries(display PRIVATE ${CMAKE_DL_LIBS})
