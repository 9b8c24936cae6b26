# The Debian package kvaliks, made by CPack from the install rules:
#   cpack -G DEB      (in the build directory)
# Its run-time dependencies come from the binaries (dpkg-shlibdeps, from
# dpkg-dev). SDL2 is only recommended: the window front-end opens it at run
# time, when chosen.
set(KVALIKS_MAINTAINER "KVALIKS developers <kvaliks-devel@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian's documents of the package: its changelog (gzipped), the copyright
# file and lintian's overrides.
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_dir}/changelog @ONLY)
kvaliks_gzip(${debian_dir}/changelog ${debian_dir}/changelog.gz)
add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.gz)
install(FILES ${debian_dir}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kvaliks)

set(CPACK_GENERATOR DEB)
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
include(CPack)

# Builds the package, unpacks it into a scratch root and tries what it holds.
add_test(NAME package COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-test.sh ${PROJECT_BINARY_DIR})
set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
