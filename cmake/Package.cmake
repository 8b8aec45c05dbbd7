# `cpack -G DEB` in the build folder makes a Debian package of the system layout.
# dpkg-shlibdeps (Debian: dpkg-dev, which needs `file`) finds the libraries the program links,
# Qt 6 Widgets among them; without it CPack would silently leave them out of Depends.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME levrado)
set(CPACK_PACKAGE_VENDOR "The Levrado developers")
set(CPACK_PACKAGE_CONTACT "The Levrado developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for building and testing Duke Nukem 3D levels")
set(CPACK_PACKAGE_DESCRIPTION
  "Levrado lists the level files of a Duke Nukem 3D game directory and opens the chosen level
in the level editor (BUILD) or in the game, extracts the shipped levels, copies, renames and
deletes level files, and tests a level in multiplayer. The game's DOS programs run in DOSBox.
Its user interface is German. The game itself is not included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: the fonts standing in for the designed ones, and Qt's
# platform plugins (libqt6gui6 only recommends them, and without them no window opens).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
# x11-utils: xmessage, through which the wrappers for native ports show their messages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, x11-utils | zenity | kdialog")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, wine")
include(CPack)
