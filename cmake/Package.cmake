# The Debian package, made by `cpack` in a build folder configured with
# LEVRADO_DEBIAN_PACKAGE=ON (and only there: the plain install keeps its programs in bin/).
# dpkg-shlibdeps (Debian: dpkg-dev, which needs `file`) finds the libraries the program links,
# Qt 6 Widgets among them; without it CPack would silently leave them out of Depends.

# The maintainer, as dpkg's own tools take it: from DEBFULLNAME and DEBEMAIL, read when the
# folder is configured. The package carries no made-up address.
if("$ENV{DEBFULLNAME}" STREQUAL "" OR "$ENV{DEBEMAIL}" STREQUAL "")
  message(FATAL_ERROR
    "Das Debian-Paket braucht einen Maintainer: setzen Sie die Umgebungsvariablen DEBFULLNAME "
    "(Ihr Name) und DEBEMAIL (Ihre E-Mail-Adresse), zum Beispiel\n"
    "  export DEBFULLNAME=\"Vorname Nachname\" DEBEMAIL=\"name@example.org\"\n"
    "und richten Sie den Build-Ordner noch einmal ein.")
endif()
set(LEVRADO_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME levrado)
set(CPACK_PACKAGE_VENDOR "The Levrado developers")
set(CPACK_PACKAGE_CONTACT "${LEVRADO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LEVRADO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for building and testing Duke Nukem 3D levels")
# Debian's tools show the description as it stands: lines of at most 79 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Levrado lists the level files of a Duke Nukem 3D game directory and opens the
chosen level in the level editor (BUILD) or in the game, extracts the shipped
levels, copies, renames and deletes level files, and tests a level in
multiplayer. The game's DOS programs run in DOSBox. Its user interface is
German. The game itself is not included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders and control files with Debian's permissions, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Added to what dpkg-shlibdeps finds: the fonts standing in for the designed ones, and Qt's
# platform plugins (libqt6gui6 only recommends them, and without them no window opens).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
# x11-utils: xmessage, through which the wrappers for native ports show their messages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, x11-utils | zenity | kdialog")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, wine")

# The package's changelog (a native package: changelog.gz), signed by its maintainer.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/resources/package/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_target(levrado_package_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
