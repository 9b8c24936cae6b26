kvaliks_gtest(platform_tests
  ${CMAKE_CURRENT_LIST_DIR}/cp866_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signal_roles_test.cpp)
target_link_libraries(platform_tests PRIVATE runner)

# A UTF-8 literal with a character CP866 lacks must not compile, and for that
# reason: the conversion calls NotInCp866, which no constant expression may
# call, and the compiler's error or its note names it (gcc names it in the
# error, clang in the note). Another compile error does not pass the test.
add_test(NAME Cp866.LiteralOutsideTheCodePageFailsTheBuild
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_LIST_DIR}/cp866_bad_literal.cpp)
set_tests_properties(Cp866.LiteralOutsideTheCodePageFailsTheBuild PROPERTIES
  PASS_REGULAR_EXPRESSION "(error|note): [^\n]*NotInCp866")
