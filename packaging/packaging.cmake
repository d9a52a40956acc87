# Installing like any desktop program (the program itself is installed by app/), and the Debian
# package that `make package` builds with CPack.
include(GNUInstallDirs)
set(MONIT12_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${MONIT12_PACKAGING_DIR}/monit12.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MONIT12_PACKAGING_DIR}/monit12.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian keeps manual pages, changelogs and longer documents compressed, by gzip -9n (no name or
# time stamp inside, so that the same source gives the same package).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(MONIT12_COMPRESSED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(MONIT12_COMPRESSED)
foreach(pair "monit12.1|${MONIT12_PACKAGING_DIR}/monit12.1" "changelog|${MONIT12_PACKAGING_DIR}/changelog"
        "README.md|${PROJECT_SOURCE_DIR}/README.md")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    add_custom_command(OUTPUT ${MONIT12_COMPRESSED_DIR}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${MONIT12_COMPRESSED_DIR}
        COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${GZIP_PROGRAM} ${source} ${MONIT12_COMPRESSED_DIR}/${name}.gz
        DEPENDS ${source}
        VERBATIM)
    list(APPEND MONIT12_COMPRESSED ${MONIT12_COMPRESSED_DIR}/${name}.gz)
endforeach()
add_custom_target(monit12_compressed_docs ALL DEPENDS ${MONIT12_COMPRESSED})
install(FILES ${MONIT12_COMPRESSED_DIR}/monit12.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MONIT12_COMPRESSED_DIR}/changelog.gz ${MONIT12_COMPRESSED_DIR}/README.md.gz
        ${MONIT12_PACKAGING_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/monit12)
# The schemas of the JSON the program writes for other programs.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schema/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/monit12/schema
    FILES_MATCHING PATTERN "*.schema.json")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME monit12)
# The same address as in the changelog's entries.
set(CPACK_PACKAGE_CONTACT "monit12 maintainers <maintainers@users.noreply.c-seed-8c4651a8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION "monit12 turns KESTRAVO.TXT, the file a municipality's accounting
system writes, into the two-page MONIT/12 monitoring statement of the 2012
domestic stability pact, shown in a print preview; from the command line it
writes PDF/A or PNG files, for one municipality or a whole folder of them at
once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from dpkg-shlibdeps; the statement's typeface is read from its files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Qt's own dialogs (print, file) in Italian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
