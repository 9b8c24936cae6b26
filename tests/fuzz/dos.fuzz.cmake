# The DOS text line reader (path files are outside input).
kvaliks_fuzz(dos_text_lines ${CMAKE_CURRENT_LIST_DIR}/dos_text_lines_fuzz.cpp machine)
