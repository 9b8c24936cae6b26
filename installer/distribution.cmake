# The demo distribution in <build>/distribution: every file of the installer's
# table, from our own tools where we have them (the opening picture, the
# stroked fonts, Karvelo) and small placeholders for the package's other
# programs and example tests. Defined once the whole tree is configured, as
# the picture and font directories are set by tools/.
set(distribution_dir ${PROJECT_BINARY_DIR}/distribution)
set_property(GLOBAL PROPERTY KVALIKS_DISTRIBUTION_DIR ${distribution_dir})
set_property(GLOBAL PROPERTY KVALIKS_DISTRIBUTION_SCRIPT
             ${CMAKE_CURRENT_SOURCE_DIR}/make_distribution.cmake)

function(kvaliks_installer_distribution)
  get_property(dir GLOBAL PROPERTY KVALIKS_DISTRIBUTION_DIR)
  get_property(script GLOBAL PROPERTY KVALIKS_DISTRIBUTION_SCRIPT)
  get_property(font_dir GLOBAL PROPERTY KVALIKS_FONT_DIR)
  get_property(picture_dir GLOBAL PROPERTY KVALIKS_PICTURE_DIR)
  add_custom_command(OUTPUT ${dir}/.complete
    COMMAND ${CMAKE_COMMAND}
            -DDIR=${dir}
            -DPICTURE=${picture_dir}/inst_01.pic
            -DFONTS=${font_dir}
            -DKARVELO=$<TARGET_FILE:Karvelo>
            -P ${script}
    DEPENDS ${script} ${picture_dir}/inst_01.pic ${font_dir}/Litt.Chr ${font_dir}/Tscr.Chr
            ${font_dir}/Sans.Chr ${font_dir}/HERSHEY.TXT Karvelo
    COMMENT "Demo distribution of the installer")
  add_custom_target(distribution ALL DEPENDS ${dir}/.complete)
  add_dependencies(distribution pictures chr_fonts Karvelo)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kvaliks_installer_distribution)
