# The uninstall script against a manifest that leads outside its prefix.
add_test(NAME uninstall_refuses_outside_prefix
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/uninstall_refuses.sh ${PROJECT_SOURCE_DIR}/scripts/uninstall.sh
          ${CMAKE_CURRENT_BINARY_DIR}/uninstall_refuses)

# The file mark in its place only: the mark's check, the install guard and the uninstall.
add_test(NAME file_mark_in_its_place
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/file_mark.sh ${CMAKE_COMMAND} $<TARGET_FILE:levrado_mark_check>
          $<TARGET_FILE:levrado-pruefen> ${PROJECT_SOURCE_DIR}/cmake/InstallGuard.cmake
          ${PROJECT_SOURCE_DIR}/scripts/uninstall.sh ${PROJECT_SOURCE_DIR}/ports/eduke32/duke3d.exe
          ${CMAKE_CURRENT_BINARY_DIR}/file_mark)
