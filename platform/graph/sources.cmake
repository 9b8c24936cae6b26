# The EGA adapter and the graphics library. The built-in font's table is made
# at build time from console-cyrillic's 866_8x8.psf by tools/psf_to_table.
set(bitmap_font_psf /usr/share/console-cyrillic/866_8x8.psf)
set(bitmap_font_table ${CMAKE_CURRENT_BINARY_DIR}/generated/bitmap_font_table.cpp)
add_custom_command(OUTPUT ${bitmap_font_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND psf_to_table ${bitmap_font_psf} ${bitmap_font_table}
  DEPENDS psf_to_table ${bitmap_font_psf}
  COMMENT "Built-in 8 x 8 font table from 866_8x8.psf")

target_sources(machine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ega.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fills.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ellipses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chr_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_image.cpp
  ${bitmap_font_table}
)
# The visual page as a PNG file, for tests and tools only: no program links
# it.
find_package(PNG REQUIRED)
add_library(page_png ${CMAKE_CURRENT_LIST_DIR}/page_png.cpp)
target_link_libraries(page_png PUBLIC machine PRIVATE PNG::PNG)
