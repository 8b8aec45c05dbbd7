# The wrapper test starts the shipped wrappers for native ports from the source tree, with
# stand-ins for the port's programs that keep to the port's rules.
if(TARGET test_port_wrappers)
  target_compile_definitions(test_port_wrappers PRIVATE LEVRADO_PORTS_DIR="${CMAKE_SOURCE_DIR}/ports"
                                                        LEVRADO_PORT_STAND_IN="${CMAKE_SOURCE_DIR}/tests/ports/eduke32-stand-in.sh")
endif()

# The network test on this computer runs the shipped wrappers with the same stand-in port.
if(TARGET test_local_net_test)
  target_compile_definitions(test_local_net_test PRIVATE LEVRADO_PORTS_DIR="${CMAKE_SOURCE_DIR}/ports"
                                                         LEVRADO_PORT_STAND_IN="${CMAKE_SOURCE_DIR}/tests/ports/eduke32-stand-in.sh")
endif()
# It also runs levrado-netztest itself: killed, signalled twice, short of room.
if(TARGET test_local_net_test)
  add_dependencies(test_local_net_test levrado-netztest)
  target_compile_definitions(test_local_net_test PRIVATE LEVRADO_NETZTEST="$<TARGET_FILE:levrado-netztest>")
endif()
