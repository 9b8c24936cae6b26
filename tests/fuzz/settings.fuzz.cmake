# The settings file parser (settings files are outside input).
kvaliks_fuzz(settings_file ${CMAKE_CURRENT_LIST_DIR}/settings_file_fuzz.cpp runner)
