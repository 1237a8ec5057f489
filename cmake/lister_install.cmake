# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it:
#   bin/lister, bin/lister-tool                the programs
#   lib/lister/lister-pdf.so                    the pdf: printer's drawing module (LIBDIR/lister)
#   share/lister/sample/                        the sample database's source (lister-tool make-sample)
#   share/lister/LISTHELP.HLP                   the help file the sample's configuration names
#   share/man/man1/lister.1, lister-tool.1      the manual pages
#   share/man/man5/lister.toml.5
#   share/doc/lister/README.md

# The help file, written from its source by lister-tool as make-sample writes it.
set(LISTER_HELP_FILE ${PROJECT_BINARY_DIR}/LISTHELP.HLP)
add_custom_command(
  OUTPUT ${LISTER_HELP_FILE}
  COMMAND lister-tool write-help ${PROJECT_SOURCE_DIR}/data/sample/help.txt ${LISTER_HELP_FILE}
  DEPENDS lister-tool ${PROJECT_SOURCE_DIR}/data/sample/help.txt
  COMMENT "Writing the help file LISTHELP.HLP")
add_custom_target(lister_help_file ALL DEPENDS ${LISTER_HELP_FILE})

# The manual pages, with the project's version.
set(LISTER_MAN_DIR ${PROJECT_BINARY_DIR}/man)
foreach(page lister.1 lister-tool.1 lister.toml.5)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${LISTER_MAN_DIR}/${page} @ONLY)
endforeach()

install(TARGETS lister lister-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lister-pdf LIBRARY DESTINATION ${LISTER_MODULE_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lister/sample
        PATTERN "*.py" EXCLUDE)
install(FILES ${LISTER_HELP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/lister)
install(FILES ${LISTER_MAN_DIR}/lister.1 ${LISTER_MAN_DIR}/lister-tool.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LISTER_MAN_DIR}/lister.toml.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME lister)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "list reports, form reports and data extracts from fixed-length data files")
set(CPACK_PACKAGE_CONTACT "lister maintainers <lister@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies are the shared libraries the programs and the drawing module link (the C
# library, ncursesw; the module's cairo, fontconfig and C++ library), found by dpkg-shlibdeps;
# fmt, toml++ and CLI11 are compiled in as headers, and the programs carry the C++ runtime.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
