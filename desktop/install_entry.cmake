# Run by the install (install(SCRIPT)): writes the installer's desktop entry
# with the installed command's and the distribution's absolute paths, the
# install's DESTDIR and prefix applied. Set by desktop/CMakeLists.txt first:
# KVALIKS_ENTRY_TEMPLATE, KVALIKS_ENTRY_WORK, KVALIKS_ENTRY_BINDIR,
# KVALIKS_ENTRY_DATADIR (each absolute or relative to the prefix).
foreach(kind BINDIR DATADIR)
  set(dir ${KVALIKS_ENTRY_${kind}})
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(full_${kind} "${dir}")
endforeach()

# A value of a string key: a backslash written as two; an Exec argument with
# a character the Desktop Entry format reserves goes in double quotes, with
# " ` $ \ escaped inside, and % doubled.
function(entry_value in out)
  string(REPLACE "\\" "\\\\" v "${in}")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()
function(exec_argument in out)
  set(v "${in}")
  if(v MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" v "${v}")
    string(REPLACE "\"" "\\\"" v "${v}")
    string(REPLACE "`" "\\`" v "${v}")
    string(REPLACE "$" "\\$" v "${v}")
    set(v "\"${v}\"")
  endif()
  string(REPLACE "%" "%%" v "${v}")
  entry_value("${v}" v)
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

exec_argument("${full_BINDIR}/kvaliks-installer" KVALIKS_INSTALLER_PROGRAM)
entry_value("${full_DATADIR}/kvaliks/distribution" KVALIKS_DISTRIBUTION_PATH)
configure_file(${KVALIKS_ENTRY_TEMPLATE} ${KVALIKS_ENTRY_WORK}/kvaliks-installer.desktop @ONLY)
file(INSTALL DESTINATION "${full_DATADIR}/applications" TYPE FILE
     FILES ${KVALIKS_ENTRY_WORK}/kvaliks-installer.desktop)
