# The terminal front-end's input decoder (platform/display/terminal/input_decoder.h).
kvaliks_fuzz(terminal_input_fuzz ${CMAKE_CURRENT_LIST_DIR}/terminal_input_fuzz.cpp display)
