# Screen images, the idle effect, the dump hot key and the text input field.
target_sources(graphics PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/screen_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_image_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dump_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_effect_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_effect_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_field_edit.cpp
)
