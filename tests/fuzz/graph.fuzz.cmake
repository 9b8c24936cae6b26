# The stroked font reader (.Chr files in the current directory are outside input).
kvaliks_fuzz(graph_chr_font ${CMAKE_CURRENT_LIST_DIR}/graph_chr_font_fuzz.cpp machine)
