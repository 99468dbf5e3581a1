# SPDX-License-Identifier: MIT
# What `cmake --install` puts in place: the program, its man page (gzipped,
# as man expects it), and in the documentation folder the copyright notice in
# Debian's machine-readable form and the changelog in Debian's form, both made
# from the files at the top of the tree so that each is written only once.
include(GNUInstallDirs)
# Folders the installation creates are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TONEGEN_MAINTAINER "the tonegen authors <tonegen-authors@users.noreply.invalid>"
    CACHE STRING "name and mail address of whoever signs the Debian changelog and the package")

set(doc_out ${CMAKE_BINARY_DIR}/doc)
# gzip -n leaves out the file name and time, so the same input gives the same bytes.
add_custom_command(
  OUTPUT ${doc_out}/tonegen.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/tonegen.1 ${doc_out}/tonegen.1
  COMMAND gzip -9nf ${doc_out}/tonegen.1
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/tonegen.1
  COMMENT "Compressing the man page" VERBATIM)
add_custom_command(
  OUTPUT ${doc_out}/copyright
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE -DOUTPUT=${doc_out}/copyright
          -P ${CMAKE_SOURCE_DIR}/cmake/debian_copyright.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/cmake/debian_copyright.cmake
  COMMENT "Writing the copyright file" VERBATIM)
add_custom_command(
  OUTPUT ${doc_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${doc_out}/changelog
          "-DMAINTAINER=${TONEGEN_MAINTAINER}" -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMAND gzip -9nf ${doc_out}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the changelog" VERBATIM)
add_custom_target(tonegen_docs ALL
  DEPENDS ${doc_out}/tonegen.1.gz ${doc_out}/copyright ${doc_out}/changelog.gz)

install(TARGETS tonegen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${doc_out}/tonegen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_out}/copyright ${doc_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
