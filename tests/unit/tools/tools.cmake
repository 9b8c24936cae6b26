# The icon tool: coverage of its shapes, their order, the SVG and the PNG.
find_package(PNG REQUIRED)
kvaliks_gtest(icon_tests ${CMAKE_CURRENT_LIST_DIR}/icons/icon_raster_test.cpp)
target_link_libraries(icon_tests PRIVATE icon_raster PNG::PNG)
