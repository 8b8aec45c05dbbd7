# Where `cmake --install` puts Levrado.
#
# System layout (the default): the places GNUInstallDirs names, as a distribution packages it
# (`--prefix /usr`, staged with DESTDIR), or `--prefix ~/.local` for one user.
# Game-directory layout (LEVRADO_GAME_DIR_LAYOUT=ON): the program and its README at the top of
# the prefix, for `--prefix GAME_DIR`, beside the game's own programs.
include(GNUInstallDirs)
# The project is "Levrado", its files "levrado": share/doc/levrado unless chosen otherwise.
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/levrado)
endif()

set(LEVRADO_DESKTOP_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/desktop)
set(LEVRADO_ICON_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons)
set(LEVRADO_ICON_SIZES 16 22 24 32 48 64 128 256)

# The help window names the README as installed, found from the program's own (resolved)
# directory: beside it in a game directory, else in the documentation folder.
if(LEVRADO_GAME_DIR_LAYOUT)
  set(LEVRADO_README_FROM_PROGRAM README.md)
else()
  file(RELATIVE_PATH LEVRADO_README_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DOCDIR}/README.md)
endif()
target_compile_definitions(levrado_ui PRIVATE LEVRADO_README_FROM_PROGRAM="${LEVRADO_README_FROM_PROGRAM}")

if(LEVRADO_GAME_DIR_LAYOUT)
  install(TARGETS levrado levrado-pruefen RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  return()
endif()

install(TARGETS levrado levrado-einrichten levrado-pruefen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${LEVRADO_DESKTOP_DIR}/levrado.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LEVRADO_DESKTOP_DIR}/levrado.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${LEVRADO_ICON_DIR}/levrado.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${LEVRADO_ICON_SIZES})
  install(FILES ${LEVRADO_ICON_DIR}/levrado-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME levrado.png)
endforeach()

# Manual pages, compressed as Debian ships them.
set(LEVRADO_MAN_PAGES levrado.1 levrado-einrichten.1)
set(LEVRADO_MAN_PAGES_GZ)
foreach(page ${LEVRADO_MAN_PAGES})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${LEVRADO_DESKTOP_DIR}/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    DEPENDS ${LEVRADO_DESKTOP_DIR}/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND LEVRADO_MAN_PAGES_GZ ${compressed})
endforeach()
add_custom_target(levrado_man_pages ALL DEPENDS ${LEVRADO_MAN_PAGES_GZ})
install(FILES ${LEVRADO_MAN_PAGES_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The checker's manual page, in English and in German (resources/man/de/, installed under
# share/man/de/), compressed the same way.
set(LEVRADO_CHECKER_MAN_PAGES_GZ)
foreach(language en de)
  if(language STREQUAL "en")
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/resources/man/levrado-pruefen.1)
    set(destination ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/resources/man/${language}/levrado-pruefen.1)
    set(destination ${CMAKE_INSTALL_MANDIR}/${language}/man1)
  endif()
  set(copied ${CMAKE_CURRENT_BINARY_DIR}/man/${language}/levrado-pruefen.1)
  add_custom_command(OUTPUT ${copied}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copied}
    COMMAND gzip -9nf ${copied}
    DEPENDS ${source}
    COMMENT "Compressing the manual page levrado-pruefen.1 (${language})"
    VERBATIM)
  list(APPEND LEVRADO_CHECKER_MAN_PAGES_GZ ${copied}.gz)
  install(FILES ${copied}.gz DESTINATION ${destination})
endforeach()
add_custom_target(levrado_checker_man_pages ALL DEPENDS ${LEVRADO_CHECKER_MAN_PAGES_GZ})

install(FILES README.md LICENSE ${LEVRADO_DESKTOP_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# share/levrado/: the program's own data. Wrappers for native ports of the game's engine go
# to share/levrado/ports/<port>/ (eduke32 …), installed by their own rules beside this line.
set(LEVRADO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/levrado)

include(cmake/Package.cmake)
