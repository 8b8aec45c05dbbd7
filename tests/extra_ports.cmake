# The wrapper test starts the shipped wrappers for native ports from the source tree.
if(TARGET test_port_wrappers)
  target_compile_definitions(test_port_wrappers PRIVATE LEVRADO_PORTS_DIR="${CMAKE_SOURCE_DIR}/ports")
endif()
