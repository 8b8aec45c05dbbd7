# Where `cmake --install` puts Levrado.
#
# System layout (the default): the places GNUInstallDirs names, as a distribution packages it
# (`--prefix /usr`, staged with DESTDIR), or `--prefix ~/.local` for one user. The programs go
# to bin/, or to games/ in the Debian package (LEVRADO_DEBIAN_PACKAGE=ON), whose section is
# "games"; their manual pages are section 6 either way.
# Game-directory layout (LEVRADO_GAME_DIR_LAYOUT=ON): the programs and the README (as
# levrado-LIESMICH.md) at the top of the prefix, for `--prefix GAME_DIR`, beside the game's
# own programs and files.
include(GNUInstallDirs)
# The project is "Levrado", its files "levrado": share/doc/levrado unless chosen otherwise.
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/levrado)
endif()

# The programs installed, one place for all of them: every one in the system layout; in a
# game directory those that work there (levrado-einrichten readies game directories for a
# system install).
set(LEVRADO_INSTALLED_PROGRAMS levrado levrado-einrichten levrado-pruefen levrado-netztest)
set(LEVRADO_GAME_DIR_PROGRAMS levrado levrado-pruefen levrado-netztest)
if(LEVRADO_DEBIAN_PACKAGE)
  set(LEVRADO_PROGRAM_DIR games)
else()
  set(LEVRADO_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
endif()

set(LEVRADO_DESKTOP_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/desktop)
set(LEVRADO_MAN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/man)
set(LEVRADO_ICON_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons)
set(LEVRADO_ICON_SIZES 16 22 24 32 48 64 128 256)

# The help window names the README as installed, found from the program's own (resolved)
# directory: beside it in a game directory, under a name that no game's own file has, else in
# the documentation folder.
if(LEVRADO_GAME_DIR_LAYOUT)
  set(LEVRADO_README_FROM_PROGRAM levrado-LIESMICH.md)
else()
  file(RELATIVE_PATH LEVRADO_README_FROM_PROGRAM /prefix/${LEVRADO_PROGRAM_DIR} /prefix/${CMAKE_INSTALL_DOCDIR}/README.md)
endif()
target_compile_definitions(levrado_units PRIVATE LEVRADO_README_FROM_PROGRAM="${LEVRADO_README_FROM_PROGRAM}")

# The README as installed: its first line carries Levrado's file mark (an HTML comment, which
# Markdown does not show), so that an install recognises it as Levrado's.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/README.md LEVRADO_README_TEXT)
get_filename_component(LEVRADO_INSTALLED_README ${LEVRADO_README_FROM_PROGRAM} NAME)
set(LEVRADO_INSTALLED_README ${CMAKE_CURRENT_BINARY_DIR}/installed/${LEVRADO_INSTALLED_README})
file(WRITE ${LEVRADO_INSTALLED_README} "<!-- ${LEVRADO_FILE_MARK} -->\n${LEVRADO_README_TEXT}")

# Before anything is written, the install looks at what stands where Levrado's files go in a
# folder it shares with others (the game directory, bin/, games/): nothing, or a file that
# carries Levrado's mark, is replaced; anything else stops the install with a message that
# names it (cmake/InstallGuard.cmake), on a line of its own; the install code stops here,
# after it, so that no call stack follows. Files in folders and under names of Levrado's own
# (share/levrado/, share/doc/levrado/, levrado.desktop …) cannot be another program's.
if(LEVRADO_GAME_DIR_LAYOUT)
  set(LEVRADO_GUARDED_FILES ${LEVRADO_GAME_DIR_PROGRAMS} ${LEVRADO_README_FROM_PROGRAM})
else()
  list(TRANSFORM LEVRADO_INSTALLED_PROGRAMS PREPEND ${LEVRADO_PROGRAM_DIR}/ OUTPUT_VARIABLE LEVRADO_GUARDED_FILES)
endif()
install(CODE "set(LEVRADO_MARK_CHECK \"$<TARGET_FILE:levrado_mark_check>\")
set(LEVRADO_GUARDED_FILES \"${LEVRADO_GUARDED_FILES}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/InstallGuard.cmake\")
if(LEVRADO_INSTALL_STOPPED)
  message(FATAL_ERROR \"Levrado wurde nicht installiert.\")
endif()")
# The install prefix used, for scripts/uninstall.sh: only what lies below it is removed.
install(CODE "file(WRITE \"${CMAKE_CURRENT_BINARY_DIR}/install_prefix.txt\" \"\${CMAKE_INSTALL_PREFIX}\")")

if(LEVRADO_GAME_DIR_LAYOUT)
  install(TARGETS ${LEVRADO_GAME_DIR_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES ${LEVRADO_INSTALLED_README} DESTINATION .)
  return()
endif()

install(TARGETS ${LEVRADO_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${LEVRADO_PROGRAM_DIR})

# The menu entry starts levrado-einrichten by its full path under the prefix installed to:
# a menu need not search PATH, where /usr/games may be missing (root's sessions on Debian).
install(CODE "file(READ \"${LEVRADO_DESKTOP_DIR}/levrado.desktop\" entry)
string(REPLACE \"\nExec=levrado-einrichten\n\" \"\nExec=\${CMAKE_INSTALL_PREFIX}/${LEVRADO_PROGRAM_DIR}/levrado-einrichten\n\" entry \"\${entry}\")
file(WRITE \"${CMAKE_CURRENT_BINARY_DIR}/installed/levrado.desktop\" \"\${entry}\")
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
     FILES \"${CMAKE_CURRENT_BINARY_DIR}/installed/levrado.desktop\")")
install(FILES ${LEVRADO_DESKTOP_DIR}/levrado.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${LEVRADO_ICON_DIR}/levrado.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${LEVRADO_ICON_SIZES})
  install(FILES ${LEVRADO_ICON_DIR}/levrado-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME levrado.png)
endforeach()

# Manual pages: every page under resources/man (English) and resources/man/<language>/ (German
# …), section by the file's extension, compressed as Debian ships them.
file(GLOB LEVRADO_MAN_PAGES CONFIGURE_DEPENDS RELATIVE ${LEVRADO_MAN_DIR}
     ${LEVRADO_MAN_DIR}/*.[1-9] ${LEVRADO_MAN_DIR}/*/*.[1-9])
set(LEVRADO_MAN_PAGES_GZ)
foreach(page ${LEVRADO_MAN_PAGES})
  get_filename_component(language ${page} DIRECTORY)
  string(REGEX REPLACE "^.*\\.([1-9])$" "\\1" section ${page})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  get_filename_component(compressed_dir ${compressed} DIRECTORY)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${LEVRADO_MAN_DIR}/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    DEPENDS ${LEVRADO_MAN_DIR}/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND LEVRADO_MAN_PAGES_GZ ${compressed})
  if(language)
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man${section})
  else()
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endforeach()
add_custom_target(levrado_man_pages ALL DEPENDS ${LEVRADO_MAN_PAGES_GZ})

# The package leaves the licence's text to Debian's own copy, which its copyright file names.
install(FILES ${LEVRADO_INSTALLED_README} ${LEVRADO_DESKTOP_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(NOT LEVRADO_DEBIAN_PACKAGE)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# share/levrado/: the program's own data. Wrappers for native ports of the game's engine go
# to share/levrado/ports/<port>/ (eduke32 …), installed by their own rules beside this line.
set(LEVRADO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/levrado)

if(LEVRADO_DEBIAN_PACKAGE)
  include(cmake/Package.cmake)
else()
  # `cpack` here would package the plain layout (programs in bin/) under the package's name:
  # it says where the package is made instead.
  file(WRITE ${CMAKE_BINARY_DIR}/CPackConfig.cmake
       "message(FATAL_ERROR \"Dieser Build-Ordner ist nicht für das Debian-Paket eingerichtet. \"
        \"Das Paket entsteht in einem eigenen Ordner, mit -DLEVRADO_DEBIAN_PACKAGE=ON eingerichtet \"
        \"(siehe README, Abschnitt „Install for every user“).\")\n")
endif()
