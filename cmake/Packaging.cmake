# The packages kvaliks, made by CPack from the install rules, in the build
# directory:
#   cpack -G DEB      the Debian package
#   cpack -G RPM      the RPM package, for the RPM-based distributions
# Both hold the same files. Their run-time dependencies come from the
# binaries' sonames (dpkg-shlibdeps, from dpkg-dev; rpmbuild's own
# dependency finder). SDL2 is only recommended by the Debian package, and not
# named by the RPM package (CMake's RPM generator leaves weak dependencies
# out with the rpmbuild at hand): the window front-end opens it at run time,
# when chosen.
set(KVALIKS_MAINTAINER "KVALIKS developers <kvaliks-devel@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian's documents of the package: its changelog (gzipped), the copyright
# file (machine-readable, with the MIT licence's terms from LICENSE) and
# lintian's overrides.
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_dir}/changelog @ONLY)
kvaliks_gzip(${debian_dir}/changelog ${debian_dir}/changelog.gz)
add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.gz)
# The licence's text from its permission notice on, each line indented by a
# blank and an empty line written as " .", as the copyright format has it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(FIND "${licence}" "Permission is hereby granted" terms_at)
if(terms_at EQUAL -1)
  message(FATAL_ERROR "LICENSE holds no permission notice")
endif()
string(SUBSTRING "${licence}" ${terms_at} -1 terms)
string(STRIP "${terms}" terms)
string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " KVALIKS_EXPAT_TEXT " ${terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${debian_dir}/copyright @ONLY)
install(FILES ${debian_dir}/changelog.gz ${debian_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kvaliks)

set(CPACK_GENERATOR DEB)
find_program(RPMBUILD_PROGRAM rpmbuild)
if(RPMBUILD_PROGRAM)
  list(APPEND CPACK_GENERATOR RPM)
endif()
set(CPACK_PACKAGE_VENDOR "KVALIKS developers")
set(CPACK_PACKAGE_NAME kvaliks)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KVALIKS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "installer and results collector of the KVALIKS school testing package")
set(CPACK_PACKAGE_DESCRIPTION
    "The two DOS utilities of the school testing package KVALIKS, rebuilt for\n\
Linux: kvaliks-installer puts the package on a teacher's machine or a file\n\
server, and karvelo gathers pupils' test results from floppy disks or USB\n\
sticks into the teacher's central results file. Both run in a terminal (or\n\
a window) on the PC's 80 x 25 colour text screen in code page 866, with\n\
mouse and keyboard. The package also holds a demo distribution for the\n\
installer and tools that compile and draw the installer's pictures.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KVALIKS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE "MIT and Hershey")
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
set(CPACK_PACKAGE_RELOCATABLE OFF)  # a fixed /usr, as the manual pages give it
# No /usr/lib/.build-id links: the package holds the files the Debian
# package holds.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")
# The directories of the system (and of the tools whose files the package
# adds to) stay theirs; the package owns only its own.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/man/man5 /usr/share/man/man7
    /usr/share/man/ru /usr/share/man/ru/man1 /usr/share/man/ru/man5 /usr/share/man/ru/man7
    /usr/share/lintian /usr/share/lintian/overrides
    /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor)
include(CPack)

# Builds the package, unpacks it into a scratch root and tries what it holds.
add_test(NAME package COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-test.sh ${PROJECT_BINARY_DIR})
set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
