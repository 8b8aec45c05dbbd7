# The uninstall script against a manifest that leads outside its prefix.
add_test(NAME uninstall_refuses_outside_prefix
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/uninstall_refuses.sh ${PROJECT_SOURCE_DIR}/scripts/uninstall.sh
          ${CMAKE_CURRENT_BINARY_DIR}/uninstall_refuses)
