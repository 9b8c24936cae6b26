# The picture reader (picture files are outside input), checked against the
# text form's lister.
get_property(font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
kvaliks_fuzz(picture ${CMAKE_CURRENT_LIST_DIR}/picture_fuzz.cpp graphics picture_text)
target_compile_definitions(picture PRIVATE KVALIKS_FONT_DIR="${font_dir}")
add_dependencies(picture chr_fonts)
