# The display: which signal stops, notes or crashes a program, and the stop
# handlers that a run of a program has.
kvaliks_gtest(signal_roles_tests ${CMAKE_CURRENT_LIST_DIR}/signal_roles_test.cpp)
target_link_libraries(signal_roles_tests PRIVATE runner)
