# The runner: the settings files and the environment read once at start-up.
kvaliks_gtest(runner_tests ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
target_link_libraries(runner_tests PRIVATE runner)
