# The window front-end (only when the build found SDL2): its renderer, layout
# and sound without SDL, and the front-end itself on SDL's dummy video driver
# and disk audio driver, with golden screenshots in tests/unit/window/.
get_property(kvaliks_window GLOBAL PROPERTY KVALIKS_WINDOW_FRONTEND)
if(kvaliks_window)
  find_package(PNG REQUIRED)
  kvaliks_gtest(window_tests
    ${CMAKE_CURRENT_LIST_DIR}/window/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/frontend_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/stop_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/png_io.cpp)
  target_link_libraries(window_tests PRIVATE runner collector PkgConfig::SDL2 PNG::PNG)
  target_compile_definitions(window_tests PRIVATE
    KVALIKS_WINDOW_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/window")
endif()
