# The tiny DOS programs of the DOS end-to-end test, built with NASM: tests/dos/tailrec.asm
# once as a .com program and once as an MZ .exe, tests/dos/exitlevel.asm as a .com program.
if(NOT TARGET test_dos_e2e)
  return()
endif()
find_program(LEVRADO_NASM nasm)

# The network test on one computer runs levrado-netztest itself, with a stand-in COMMIT.
if(TARGET test_local_net_dos)
  add_dependencies(test_local_net_dos levrado-netztest)
  if(LEVRADO_NASM)
    set(LEVRADO_NETCOMMIT_EXE ${CMAKE_CURRENT_BINARY_DIR}/dos/netcommit.exe)
    add_custom_command(
      OUTPUT ${LEVRADO_NETCOMMIT_EXE}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dos
      COMMAND ${LEVRADO_NASM} -f bin -o ${LEVRADO_NETCOMMIT_EXE} ${CMAKE_CURRENT_SOURCE_DIR}/dos/netcommit.asm
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dos/netcommit.asm
      COMMENT "Assembling the stand-in COMMIT"
      VERBATIM)
    add_custom_target(dos_netcommit DEPENDS ${LEVRADO_NETCOMMIT_EXE})
    add_dependencies(test_local_net_dos dos_netcommit)
  else()
    set(LEVRADO_NETCOMMIT_EXE "")
  endif()
  target_compile_definitions(test_local_net_dos PRIVATE LEVRADO_NETCOMMIT_EXE="${LEVRADO_NETCOMMIT_EXE}"
                                                        LEVRADO_NETZTEST="$<TARGET_FILE:levrado-netztest>")
endif()
if(NOT LEVRADO_NASM)
  message(WARNING "nasm not found: test_dos_e2e cannot build its DOS program (Debian package nasm)")
  target_compile_definitions(test_dos_e2e PRIVATE LEVRADO_TAILREC_COM="" LEVRADO_TAILREC_EXE=""
    LEVRADO_EXITLEVEL_COM="")
  return()
endif()

set(LEVRADO_TAILREC_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dos/tailrec.asm)
set(LEVRADO_TAILREC_COM ${CMAKE_CURRENT_BINARY_DIR}/dos/tailrec.com)
set(LEVRADO_TAILREC_EXE ${CMAKE_CURRENT_BINARY_DIR}/dos/tailrec.exe)
set(LEVRADO_EXITLEVEL_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dos/exitlevel.asm)
set(LEVRADO_EXITLEVEL_COM ${CMAKE_CURRENT_BINARY_DIR}/dos/exitlevel.com)
add_custom_command(
  OUTPUT ${LEVRADO_TAILREC_COM} ${LEVRADO_TAILREC_EXE} ${LEVRADO_EXITLEVEL_COM}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dos
  COMMAND ${LEVRADO_NASM} -f bin -o ${LEVRADO_TAILREC_COM} ${LEVRADO_TAILREC_SOURCE}
  COMMAND ${LEVRADO_NASM} -f bin -DMZ -o ${LEVRADO_TAILREC_EXE} ${LEVRADO_TAILREC_SOURCE}
  COMMAND ${LEVRADO_NASM} -f bin -o ${LEVRADO_EXITLEVEL_COM} ${LEVRADO_EXITLEVEL_SOURCE}
  DEPENDS ${LEVRADO_TAILREC_SOURCE} ${LEVRADO_EXITLEVEL_SOURCE}
  COMMENT "Assembling the DOS test programs"
  VERBATIM)
add_custom_target(dos_tailrec DEPENDS ${LEVRADO_TAILREC_COM} ${LEVRADO_TAILREC_EXE} ${LEVRADO_EXITLEVEL_COM})
add_dependencies(test_dos_e2e dos_tailrec)
target_compile_definitions(test_dos_e2e PRIVATE
  LEVRADO_TAILREC_COM="${LEVRADO_TAILREC_COM}" LEVRADO_TAILREC_EXE="${LEVRADO_TAILREC_EXE}"
  LEVRADO_EXITLEVEL_COM="${LEVRADO_EXITLEVEL_COM}")
