# Where `cmake --install` puts things (GNU layout under the prefix), and the
# Debian package `cpack -G DEB` makes of the same files.

install(TARGETS ${TLW_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(TLW_MAN_PAGES ${CMAKE_SOURCE_DIR}/man/tlwcfg.1 ${CMAKE_SOURCE_DIR}/man/tlw10-11.1
                  ${CMAKE_SOURCE_DIR}/man/tlwtrxcv.1)

# The documents as installed (see installed_docs.cmake), made in the build
# tree whenever one of their sources changes: the documentation folder's
# pages (which of them are compressed depends on their sizes) in
# installed-docs/doc, the compressed manual pages in installed-docs/man.
set(TLW_DOC_OUT ${CMAKE_BINARY_DIR}/installed-docs)
file(GLOB TLW_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/*.svg)
add_custom_command(
  OUTPUT ${TLW_DOC_OUT}/made
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT=${TLW_DOC_OUT}
          -P ${CMAKE_SOURCE_DIR}/cmake/installed_docs.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/installed_docs.cmake ${CMAKE_SOURCE_DIR}/README.md
          ${CMAKE_SOURCE_DIR}/NEWS.md ${CMAKE_SOURCE_DIR}/src/data/FORMATS.md ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/doc/developing.md ${CMAKE_SOURCE_DIR}/doc/terminal-output.md
          ${CMAKE_SOURCE_DIR}/doc/benchmarks.md ${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${TLW_MAN_PAGES}
          ${TLW_PICTURES}
  COMMENT "Making the documents as installed")
add_custom_target(installed_docs ALL DEPENDS ${TLW_DOC_OUT}/made)

install(DIRECTORY ${TLW_DOC_OUT}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# CMAKE_INSTALL_DOCDIR is share/doc/<project name>, the package's name; the
# README's pictures go beside it.
install(DIRECTORY ${TLW_DOC_OUT}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The bash completion of the three programs: one file, loaded by
# bash-completion under the name of the program being completed.
set(TLW_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/completion/tlwcfg.bash DESTINATION ${TLW_COMPLETIONS} RENAME tlwcfg)
foreach(program tlw10-11 tlwtrxcv)
  install(CODE "file(CREATE_LINK tlwcfg \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TLW_COMPLETIONS}/${program}\" SYMBOLIC)
message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TLW_COMPLETIONS}/${program}\")")
endforeach()
# The package is not uploaded to Debian, so no bug of Debian's asks for it
# and its first changelog entry closes none.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${PROJECT_NAME})
# A stripped program keeps the compilers' .comment section; Debian's own
# packaging removes it, and so does a stripped install here.
foreach(program ${TLW_PROGRAMS})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
endif()")
endforeach()

# The Maintainer field of the Debian package and of its changelog; the
# example.org address stands in until a packager sets a real one.
set(TLW_PACKAGE_MAINTAINER "The Tillwright configuration tools developers <developers@tillwright.example.org>"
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
