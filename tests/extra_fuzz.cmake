# A libFuzzer target over reading and rewriting the game's configuration files; the test
# runs it for a bounded number of runs. The file module is taken whole, so that a new file of
# its own cannot leave the fuzzer's separate build without it.
file(GLOB LEVRADO_FUZZ_FS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/common/fs/*.cpp)
file(GLOB LEVRADO_FUZZ_FS_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/common/fs/*.h)
set(LEVRADO_FUZZ_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_gameconfig.cpp
  ${PROJECT_SOURCE_DIR}/common/config/GameConfig.cpp
  ${PROJECT_SOURCE_DIR}/common/config/ConfigText.cpp
  ${PROJECT_SOURCE_DIR}/common/config/GameFiles.cpp
  ${PROJECT_SOURCE_DIR}/common/config/NetSettings.cpp
  ${PROJECT_SOURCE_DIR}/common/text/Cp1252.cpp
  ${PROJECT_SOURCE_DIR}/common/text/NameBytes.cpp
  ${LEVRADO_FUZZ_FS_SOURCES})
set(LEVRADO_FUZZ_HEADERS
  ${PROJECT_SOURCE_DIR}/common/config/GameConfig.h
  ${PROJECT_SOURCE_DIR}/common/config/ConfigText.h
  ${PROJECT_SOURCE_DIR}/common/config/GameFiles.h
  ${PROJECT_SOURCE_DIR}/common/config/NetSettings.h
  ${PROJECT_SOURCE_DIR}/common/text/Cp1252.h
  ${PROJECT_SOURCE_DIR}/common/text/NameBytes.h
  ${LEVRADO_FUZZ_FS_HEADERS})
include(${CMAKE_CURRENT_LIST_DIR}/FuzzTarget.cmake)
levrado_fuzz_target(fuzz_gameconfig SOURCES ${LEVRADO_FUZZ_SOURCES} HEADERS ${LEVRADO_FUZZ_HEADERS})
if(NOT LEVRADO_FUZZ_BINARY)
  return()
endif()
add_custom_target(fuzz_gameconfig ALL DEPENDS ${LEVRADO_FUZZ_BINARY})

# The words the files are made of, so that unshaped inputs reach the rewrite too.
set(LEVRADO_FUZZ_DICT ${CMAKE_CURRENT_BINARY_DIR}/fuzz_gameconfig.dict)
file(WRITE ${LEVRADO_FUZZ_DICT}
  "\"COMMTYPE = \"\n\"NUMPLAYERS = \"\n\"PORTSPEED = \"\n\"COMPORT = \"\n\"NumberPlayers = \"\n"
  "\"PlayerName = \\\"\"\n\"CommbatMacro#\"\n\"CommbatMacro\"\n\"\\x0d\\x0a\"\n\"\\x0d\"\n\"\\x0a\"\n\"\\x1a\"\n\";\"\n")

add_test(NAME fuzz_gameconfig
  COMMAND ${LEVRADO_FUZZ_BINARY} -runs=20000 -seed=1 -timeout=10 -max_len=4096
          -dict=${LEVRADO_FUZZ_DICT} -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_gameconfig- -print_final_stats=1)
set_tests_properties(fuzz_gameconfig PROPERTIES TIMEOUT 900)
