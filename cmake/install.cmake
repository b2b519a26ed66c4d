# Where `cmake --install` puts things (GNU layout under the prefix), and the
# Debian package `cpack -G DEB` makes of the same files.

install(TARGETS ${TLW_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(TLW_MAN_PAGES ${CMAKE_SOURCE_DIR}/man/tlwcfg.1 ${CMAKE_SOURCE_DIR}/man/tlw10-11.1
                  ${CMAKE_SOURCE_DIR}/man/tlwtrxcv.1)
install(FILES ${TLW_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# CMAKE_INSTALL_DOCDIR is share/doc/<project name>, the package's name.
install(FILES README.md src/data/FORMATS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pictures, beside it as in the source tree.
file(GLOB TLW_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/*.svg)
install(FILES ${TLW_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

set(TLW_PACKAGE_MAINTAINER "Tillwright maintainers <tillwright@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TLW_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration editor and converters for the Tillwright payment door")
# The long description under the summary; CPack indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tlwcfg is a full-screen editor for the door's settings file and item file
TLWTRX.DAT; on leaving it writes TLWITEMS.DAT, the list the door reads.
Without a screen it writes that list, and dumps and loads both files as
JSON for scripts, backups and version control.
tlw10-11 and tlwtrxcv convert version 1.0 settings and item files to 1.1.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are what the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
