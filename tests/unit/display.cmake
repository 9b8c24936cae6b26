# The display's pure parts that need no device.
kvaliks_gtest(display_tests ${CMAKE_CURRENT_LIST_DIR}/display/graphics_form_test.cpp)
target_link_libraries(display_tests PRIVATE terminal_graphics)
