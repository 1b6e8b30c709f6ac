# Installation and the Debian packages (scripts/package): kelvora-server (component server)
# and mirelune (component app), with their dependencies taken from the shared libraries the
# programs link (dpkg-shlibdeps).
include(GNUInstallDirs)
# Packages are made from a tree built already (scripts/package builds first; the test of the
# packages runs after the build), so installing does not build everything again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# kelvora-server: the program, its manual page, the service and its settings file.
install(TARGETS kelvora-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
set(KELVORA_MAN_PAGE ${PROJECT_BINARY_DIR}/man/kelvora-server.1)
add_custom_command(
  OUTPUT ${KELVORA_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvora-server> -DOUT=${KELVORA_MAN_PAGE}
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMAND gzip -9nf ${KELVORA_MAN_PAGE}
  DEPENDS kelvora-server ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Writing the kelvora-server manual page"
  VERBATIM)
add_custom_target(kelvora_man_page ALL DEPENDS ${KELVORA_MAN_PAGE}.gz)
install(FILES ${KELVORA_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelvora-server.service
        DESTINATION lib/systemd/system COMPONENT server)
# Readable by root alone until the package's postinst gives it to the group kelvora.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelvora-server.conf DESTINATION /etc/kelvora
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/server/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvora-server
        COMPONENT server)
# The web dashboard's files, whatever the folder holds.
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/server/dashboard/web)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/server/dashboard/web/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvora/dashboard COMPONENT server
          PATTERN .gitkeep EXCLUDE)
endif()

# mirelune: the program, its assets (shipped and generated ones in one folder, where the program
# looks first: ../share/mirelune/assets beside it), a desktop entry and its icon.
install(TARGETS mirelune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mirelune/assets
        COMPONENT app)
install(DIRECTORY ${MIRELUNE_GENERATED_ASSETS_DIR}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mirelune/assets COMPONENT app)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/mirelune.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME mirelune.png
        COMPONENT app)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelune)
set(CPACK_PACKAGE_VENDOR "Mirelune")
set(CPACK_PACKAGE_CONTACT "Mirelune maintainers <mirelune@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server app)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME kelvora-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "training server for Mirelune devices
 kelvora-server logs trainees and administrators in, hands out each trainee's
 course, keeps the test reports that Mirelune devices send and gives
 administrators everyone's results. SQLite by default, PostgreSQL optional.
 Runs as the systemd service kelvora-server.")
# The postinst creates the system user with adduser.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/kelvora-server/postinst
    ${PROJECT_SOURCE_DIR}/packaging/kelvora-server/prerm
    ${PROJECT_SOURCE_DIR}/packaging/kelvora-server/postrm
    ${PROJECT_SOURCE_DIR}/packaging/kelvora-server/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_APP_PACKAGE_NAME mirelune)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION education)
set(CPACK_COMPONENT_APP_DESCRIPTION "sign-language training for police staff
 Mirelune teaches and tests the signs of police work in Arabic and English,
 with video clips of every sign, and sends the test reports to a training
 server (kelvora-server).")
# The interface fonts are read from the system (Noto Sans, Arabic, Devanagari).
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "fonts-noto-core")

include(CPack)

# Both packages made from this tree, installed into a fresh root and run (scripts/package-test).
if(MIRELUNE_TESTS)
  add_test(NAME debian_packages
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-test ${PROJECT_BINARY_DIR})
  set_tests_properties(debian_packages PROPERTIES TIMEOUT 600)
endif()
