# The machine: CP866, text video memory and the console, the BIOS keyboard
# and the mouse driver, DOS files and the clock, the EGA model and the
# graphics library with its fonts; and the headless scenario runner that the
# machine's own tests drive programs with.
get_property(kvaliks_font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
find_package(PNG REQUIRED)
kvaliks_gtest(machine_tests
  ${CMAKE_CURRENT_LIST_DIR}/cp866_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machine_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/keyboard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/paste_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/paths_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/sharing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/removable_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/host_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos/write_behind_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/ega_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/draw_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/page_png_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/fast_paths_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/stop_point_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph/reference_draw.cpp)
target_link_libraries(machine_tests PRIVATE runner page_png PNG::PNG)
target_compile_definitions(machine_tests PRIVATE KVALIKS_FONT_DIR="${kvaliks_font_dir}")
add_dependencies(machine_tests chr_fonts)

# A UTF-8 literal with a character CP866 lacks must not compile, and for that
# reason: the conversion calls NotInCp866, which no constant expression may
# call, and the compiler's error or its note names it (gcc names it in the
# error, clang in the note). Another compile error does not pass the test.
add_test(NAME Cp866.LiteralOutsideTheCodePageFailsTheBuild
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_LIST_DIR}/cp866_bad_literal.cpp)
set_tests_properties(Cp866.LiteralOutsideTheCodePageFailsTheBuild PROPERTIES
  PASS_REGULAR_EXPRESSION "(error|note): [^\n]*NotInCp866")
