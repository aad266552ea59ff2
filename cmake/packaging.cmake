# Where `cmake --install` puts things, and the packages CPack makes of them.
# The door finds its wrappers at <bin>/../libexec/quillo, so the layout below
# works under any prefix and after DESTDIR staging.
install(TARGETS quillo RUNTIME DESTINATION bin)
install(PROGRAMS ${libexec_scripts} DESTINATION libexec/quillo)
# Kept as they are: the host wrapper script stays executable.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION share/quillo/demo USE_SOURCE_PERMISSIONS)
# A board of one door: the systemd units for a copy into /etc/systemd/system.
install(FILES ${CMAKE_SOURCE_DIR}/systemd/quillo.socket ${CMAKE_SOURCE_DIR}/systemd/quillo@.service
  DESTINATION share/quillo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/quillo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/quillo/docs
  FILES_MATCHING PATTERN "*.md")
# As Debian lays them out: the man page and the changelog compressed (-n: no
# name or time inside, so the same sources give the same bytes), and a
# copyright file. Made when CMake runs, again when either source changes.
set(packaged_docs ${CMAKE_BINARY_DIR}/packaged-docs)
file(MAKE_DIRECTORY ${packaged_docs})
foreach(source docs/quillo.1 cmake/debian/changelog)
  get_filename_component(name ${source} NAME)
  execute_process(COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/${source}
    OUTPUT_FILE ${packaged_docs}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
endforeach()
install(FILES ${packaged_docs}/quillo.1.gz DESTINATION share/man/man1)
if(quillo_static_door)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION share/lintian/overrides
    RENAME quillo)
endif()
install(FILES ${packaged_docs}/changelog.gz ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
  DESTINATION share/doc/quillo)

set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VENDOR "Quillo!")
set(CPACK_PACKAGE_CONTACT "Quillo! developers <quillo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "on-line article library for bulletin-board systems (a BBS door)")
set(CPACK_PACKAGE_DESCRIPTION "A BBS door for Linux: callers read, search and download text
and ANSI articles from up to 15 menus. Reads ten drop-file formats (and writes
seven of them back), mirrors the caller's screen on the sysop's terminal, and
includes the setup utility, a file verifier and a demo library.")
set(CPACK_PACKAGE_FILE_NAME "quillo-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/quillo")
# dpkg-shlibdeps adds the shared libraries the binary links (none for the
# static door); the programs the wrappers run are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "lrzsz, zip")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jlha-utils, arj, unzip")
# The .deb installs under /usr (CPack's default for it); the tarball unpacks
# to one directory holding bin/, libexec/ and share/.
include(CPack)
