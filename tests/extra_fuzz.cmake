# A libFuzzer target over reading and rewriting the game's configuration files. libFuzzer
# comes with clang, so this one program is compiled by clang (against the same sources and
# QtCore) whatever compiler builds the rest; the test runs it for a bounded number of runs.
find_program(LEVRADO_FUZZ_CXX NAMES clang++-14 clang++)
if(NOT LEVRADO_FUZZ_CXX)
  message(WARNING "clang++ not found: fuzz_gameconfig is not built (Debian packages clang, libclang-rt-14-dev)")
  return()
endif()

set(LEVRADO_FUZZ_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_gameconfig.cpp
  ${PROJECT_SOURCE_DIR}/common/GameConfig.cpp
  ${PROJECT_SOURCE_DIR}/common/Cp1252.cpp
  ${PROJECT_SOURCE_DIR}/common/FileOps.cpp
  ${PROJECT_SOURCE_DIR}/common/IoError.cpp)
set(LEVRADO_FUZZ_HEADERS
  ${PROJECT_SOURCE_DIR}/common/GameConfig.h
  ${PROJECT_SOURCE_DIR}/common/Cp1252.h
  ${PROJECT_SOURCE_DIR}/common/FileOps.h
  ${PROJECT_SOURCE_DIR}/common/IoError.h)
set(LEVRADO_FUZZ_BINARY ${CMAKE_CURRENT_BINARY_DIR}/fuzz_gameconfig)
set(LEVRADO_FUZZ_QT_INCLUDES "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>")

add_custom_command(
  OUTPUT ${LEVRADO_FUZZ_BINARY}
  COMMAND ${LEVRADO_FUZZ_CXX} -std=c++20 -g -O1 -fPIC
          -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
          -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
          -I${PROJECT_SOURCE_DIR} "$<$<BOOL:${LEVRADO_FUZZ_QT_INCLUDES}>:-isystem;$<JOIN:${LEVRADO_FUZZ_QT_INCLUDES},;-isystem;>>"
          ${LEVRADO_FUZZ_SOURCES} $<TARGET_FILE:Qt6::Core> -o ${LEVRADO_FUZZ_BINARY}
  DEPENDS ${LEVRADO_FUZZ_SOURCES} ${LEVRADO_FUZZ_HEADERS}
  COMMENT "Building the configuration file fuzzer with ${LEVRADO_FUZZ_CXX}"
  COMMAND_EXPAND_LISTS
  VERBATIM)
add_custom_target(fuzz_gameconfig ALL DEPENDS ${LEVRADO_FUZZ_BINARY})

# The words the files are made of, so that unshaped inputs reach the rewrite too.
set(LEVRADO_FUZZ_DICT ${CMAKE_CURRENT_BINARY_DIR}/fuzz_gameconfig.dict)
file(WRITE ${LEVRADO_FUZZ_DICT}
  "\"COMMTYPE = \"\n\"NUMPLAYERS = \"\n\"PORTSPEED = \"\n\"COMPORT = \"\n\"NumberPlayers = \"\n"
  "\"PlayerName = \\\"\"\n\"CommbatMacro#\"\n\"CommbatMacro\"\n\"\\x0d\\x0a\"\n\"\\x0d\"\n\"\\x1a\"\n\";\"\n")

add_test(NAME fuzz_gameconfig
  COMMAND ${LEVRADO_FUZZ_BINARY} -runs=20000 -seed=1 -timeout=10 -max_len=4096
          -dict=${LEVRADO_FUZZ_DICT} -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_gameconfig- -print_final_stats=1)
set_tests_properties(fuzz_gameconfig PROPERTIES TIMEOUT 900)
