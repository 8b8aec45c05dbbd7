# Levrado as a desktop program: its desktop entry and metainfo pass the validators, and a
# staged system install holds everything in its place. The Debian package is built in a
# folder of its own and checked, lintian included, by scripts/check-install.sh.
if(LEVRADO_GAME_DIR_LAYOUT)
  return()
endif()
set(LEVRADO_DESKTOP_FILES ${PROJECT_SOURCE_DIR}/resources/desktop)

add_test(NAME desktop_entry_valid COMMAND desktop-file-validate ${LEVRADO_DESKTOP_FILES}/levrado.desktop)
add_test(NAME metainfo_valid
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/validate_metainfo.sh ${LEVRADO_DESKTOP_FILES}/levrado.metainfo.xml)
add_test(NAME staged_install
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/staged_install.sh ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/staged
          ${LEVRADO_README_FROM_PROGRAM})

# The file dialog tests once more on a virtual X display under GNOME's GTK platform theme,
# which would bring its native dialog, plus the control that shows the theme in effect.
add_executable(file_dialogs_under_gtk test_file_dialogs.cpp desktop/native_dialog_control.cpp)
target_link_libraries(file_dialogs_under_gtk PRIVATE levrado_test_support)
target_compile_options(file_dialogs_under_gtk PRIVATE ${LEVRADO_WARNINGS})
add_test(NAME file_dialogs_under_gtk
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/file_dialogs_under_gtk.sh $<TARGET_FILE:file_dialogs_under_gtk>)
