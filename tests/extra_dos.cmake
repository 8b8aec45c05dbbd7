# The tiny DOS program of the DOS end-to-end test, built from tests/dos/tailrec.asm with
# NASM: once as a .com program and once as an MZ .exe.
if(NOT TARGET test_dos_e2e)
  return()
endif()
find_program(LEVRADO_NASM nasm)
if(NOT LEVRADO_NASM)
  message(WARNING "nasm not found: test_dos_e2e cannot build its DOS program (Debian package nasm)")
  target_compile_definitions(test_dos_e2e PRIVATE LEVRADO_TAILREC_COM="" LEVRADO_TAILREC_EXE="")
  return()
endif()

set(LEVRADO_TAILREC_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dos/tailrec.asm)
set(LEVRADO_TAILREC_COM ${CMAKE_CURRENT_BINARY_DIR}/dos/tailrec.com)
set(LEVRADO_TAILREC_EXE ${CMAKE_CURRENT_BINARY_DIR}/dos/tailrec.exe)
add_custom_command(
  OUTPUT ${LEVRADO_TAILREC_COM} ${LEVRADO_TAILREC_EXE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dos
  COMMAND ${LEVRADO_NASM} -f bin -o ${LEVRADO_TAILREC_COM} ${LEVRADO_TAILREC_SOURCE}
  COMMAND ${LEVRADO_NASM} -f bin -DMZ -o ${LEVRADO_TAILREC_EXE} ${LEVRADO_TAILREC_SOURCE}
  DEPENDS ${LEVRADO_TAILREC_SOURCE}
  COMMENT "Assembling the DOS test program"
  VERBATIM)
add_custom_target(dos_tailrec DEPENDS ${LEVRADO_TAILREC_COM} ${LEVRADO_TAILREC_EXE})
add_dependencies(test_dos_e2e dos_tailrec)
target_compile_definitions(test_dos_e2e PRIVATE
  LEVRADO_TAILREC_COM="${LEVRADO_TAILREC_COM}" LEVRADO_TAILREC_EXE="${LEVRADO_TAILREC_EXE}")
