# The screen-image file reader (image files are outside input).
kvaliks_fuzz(screen_image_file ${CMAKE_CURRENT_LIST_DIR}/screen_image_file_fuzz.cpp graphics)
