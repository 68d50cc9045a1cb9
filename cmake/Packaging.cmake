# The Debian package (make package, or cpack -G DEB in the build folder): the
# program, its desktop entry, icons and manual page, with the Debian
# changelog and copyright; the dependencies come from the shared libraries
# the program links (dpkg-shlibdeps).
set(QUORIX_PACKAGE_MAINTAINER "Quorix Desktop maintainers <desktop@quorixos.com>")

# The native package's changelog, gzip'ed as Debian policy wants it; the date
# follows SOURCE_DATE_EPOCH when that is set.
string(TIMESTAMP QUORIX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(packaging_docs ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_BINARY_DIR}/packaging/quorix-desktop.1.gz)
add_custom_command(OUTPUT ${packaging_docs}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/quorix-desktop.1 > ${CMAKE_BINARY_DIR}/packaging/quorix-desktop.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_SOURCE_DIR}/packaging/quorix-desktop.1
  VERBATIM)
add_custom_target(packaging_docs ALL DEPENDS ${packaging_docs})

install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/quorix-desktop.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix-desktop)
set(CPACK_PACKAGE_VENDOR Quorix)
set(CPACK_PACKAGE_CONTACT "${QUORIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of a company memory")
# The extended description, in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quorix Desktop lets one user pick where the company memory lives,"
       "connect knowledge sources (Google Drive, Gmail, local folders), ask"
       "questions and read cited answers, read the morning briefing and watch"
       "the state of the memory. The memory itself is an HTTP service that the"
       "program calls.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorixos.com)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The keyring that holds the secrets (any Secret Service will do).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnome-keyring)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
