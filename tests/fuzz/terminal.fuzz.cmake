# The terminal front-end's input decoder (platform/display/terminal/terminal_keys.h).
kvaliks_fuzz(terminal_input_fuzz ${CMAKE_CURRENT_LIST_DIR}/terminal_input_fuzz.cpp display)
