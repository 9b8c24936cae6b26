# Picture files: the reader, its records and the rotated arc.
target_sources(graphics PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picture_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_arc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_reader.cpp)
