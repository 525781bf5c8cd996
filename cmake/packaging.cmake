# What `cmake --install` puts on a machine, and the Debian package made of it:
#   cpack -G DEB --config build/CPackConfig.cmake    (scripts/package.sh runs it)
include(GNUInstallDirs)
# Installing builds only what it installs (scripts/package.sh builds those
# targets), not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VELTRA_APP_ID org.veltra.Veltra)
set(VELTRA_PACKAGE_MAINTAINER "The Veltra team <team@veltra.invalid>"
    CACHE STRING "The package's Maintainer field")

install(TARGETS veltra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${VELTRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELTRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons are drawn by tools/make_logo from the logo's own geometry.
install(DIRECTORY assets/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES packaging/veltra.ini.example DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples RENAME veltra.ini)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog, with the version filled in, compressed
# as Debian wants them: gzip -9 without a name or time stamp inside.
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/veltra.1 ${packaging_out}/veltra.1 @ONLY)
configure_file(packaging/changelog.in ${packaging_out}/changelog @ONLY)
foreach(file veltra.1 changelog)
  add_custom_command(OUTPUT ${packaging_out}/${file}.gz
    COMMAND gzip -9 -n -c ${packaging_out}/${file} > ${packaging_out}/${file}.gz
    DEPENDS ${packaging_out}/${file}
    VERBATIM)
endforeach()
add_custom_target(veltra_packaging_files ALL DEPENDS ${packaging_out}/veltra.1.gz ${packaging_out}/changelog.gz)
install(FILES ${packaging_out}/veltra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltra)
set(CPACK_PACKAGE_VENDOR "The Veltra team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exam client for school computer labs")
# CPack puts the summary above this as the synopsis line.
set(CPACK_PACKAGE_DESCRIPTION "Veltra is the desktop program on which students take their school's exams.
At every start it copies the school's accounts, classes and exams from the
school's server; signing in and taking an exam then work from that copy,
also when the network is gone.
.
One settings file, /etc/xdg/veltra/veltra.ini, serves every account on the
machine, and veltra --check tells in one screen whether a machine is ready.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELTRA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links come from dpkg-shlibdeps. libcurl and the
# Secret Service client (libsecret, which QtKeychain opens at run time) are
# opened while running, so shlibdeps cannot see them; Qt's plug-in for X11 and
# Wayland displays is a package of its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus-bin, libcurl4, libsecret-1-0, qt6-qpa-plugins")
# The Secret Service itself, where "Remember me" keeps a password; libproxy's
# tool, which tells the desktop's proxy settings (without it, no proxy is
# taken from them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, libproxy-tools")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
