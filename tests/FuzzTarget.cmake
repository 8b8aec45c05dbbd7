# levrado_fuzz_target(NAME SOURCES … HEADERS …): a libFuzzer program over some of common/'s
# sources. libFuzzer comes with clang, so the program is compiled by clang (against the same
# sources and QtCore) whatever compiler builds the rest. Sets LEVRADO_FUZZ_BINARY in the
# caller's scope; leaves it empty, with a warning, where clang is missing.
function(levrado_fuzz_target name)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;HEADERS" ${ARGN})
  find_program(LEVRADO_FUZZ_CXX NAMES clang++-14 clang++)
  if(NOT LEVRADO_FUZZ_CXX)
    message(WARNING "clang++ not found: ${name} is not built (Debian packages clang, libclang-rt-14-dev)")
    set(LEVRADO_FUZZ_BINARY "" PARENT_SCOPE)
    return()
  endif()
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(qt_includes "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>")
  add_custom_command(
    OUTPUT ${binary}
    COMMAND ${LEVRADO_FUZZ_CXX} -std=c++20 -g -O1 -fPIC
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
            -I${PROJECT_SOURCE_DIR} "$<$<BOOL:${qt_includes}>:-isystem;$<JOIN:${qt_includes},;-isystem;>>"
            ${FUZZ_SOURCES} $<TARGET_FILE:Qt6::Core> -o ${binary}
    DEPENDS ${FUZZ_SOURCES} ${FUZZ_HEADERS}
    COMMENT "Building ${name} with ${LEVRADO_FUZZ_CXX}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set(LEVRADO_FUZZ_BINARY ${binary} PARENT_SCOPE)
endfunction()
