# Install helpers for the programs and documents under the names the
# installed system uses; the build tree keeps its own names.
find_program(GZIP_PROGRAM gzip REQUIRED)

# kvaliks_install_program(<target or file> <destination> <name>): installs the
# program as <destination>/<name>, stripped when the install strips (as
# `cmake --install --strip` and CPack do), which install(PROGRAMS) alone does
# not do. <target or file> is a target name or a path with generator
# expressions.
function(kvaliks_install_program what destination name)
  if(TARGET ${what})
    set(what $<TARGET_FILE:${what}>)
  endif()
  install(PROGRAMS ${what} DESTINATION ${destination} RENAME ${name})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${installed}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"strip \${installed} failed\")
      endif()
    endif()")
endfunction()

# kvaliks_gzip(<input> <output>): a build rule that gzips <input> into
# <output> with no name or time stamp, so that the same text gives the same
# file; the target that installs <output> must depend on it.
function(kvaliks_gzip in out)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM} ${in} ${out}
    DEPENDS ${in}
    COMMENT "Compressing ${out}"
    VERBATIM)
endfunction()
