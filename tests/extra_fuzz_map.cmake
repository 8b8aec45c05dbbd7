# A libFuzzer target over the map reader and the outline made of what it accepts, compiled
# by clang as the configuration file fuzzer is. Its seed corpus is written at build time by
# a small program from the tests' map writer, so no level file is kept in the sources.
set(LEVRADO_FUZZ_MAP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_map.cpp
  ${PROJECT_SOURCE_DIR}/common/maps/MapReader.cpp
  ${PROJECT_SOURCE_DIR}/common/maps/MapNouns.cpp
  ${PROJECT_SOURCE_DIR}/common/maps/MapDescription.cpp
  ${PROJECT_SOURCE_DIR}/common/maps/PlayRules.cpp
  ${PROJECT_SOURCE_DIR}/common/maps/MapOutline.cpp
  ${PROJECT_SOURCE_DIR}/common/maps/LevelReading.cpp)
set(LEVRADO_FUZZ_MAP_HEADERS
  ${PROJECT_SOURCE_DIR}/common/maps/MapFormat.h
  ${PROJECT_SOURCE_DIR}/common/maps/MapReader.h
  ${PROJECT_SOURCE_DIR}/common/maps/MapNouns.h
  ${PROJECT_SOURCE_DIR}/common/maps/MapDescription.h
  ${PROJECT_SOURCE_DIR}/common/maps/PlayRules.h
  ${PROJECT_SOURCE_DIR}/common/maps/MapOutline.h
  ${PROJECT_SOURCE_DIR}/common/maps/LevelReading.h)
include(${CMAKE_CURRENT_LIST_DIR}/FuzzTarget.cmake)
levrado_fuzz_target(fuzz_map SOURCES ${LEVRADO_FUZZ_MAP_SOURCES} HEADERS ${LEVRADO_FUZZ_MAP_HEADERS})
if(NOT LEVRADO_FUZZ_BINARY)
  return()
endif()
set(LEVRADO_FUZZ_MAP_BINARY ${LEVRADO_FUZZ_BINARY})

# The seeds: written by the tests' map writer whenever it or the seed program changes.
add_executable(fuzz_map_seeds fuzz_map_seeds.cpp support/MapWriter.cpp support/MapWriter.h)
target_include_directories(fuzz_map_seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(fuzz_map_seeds PRIVATE Qt6::Core)
target_compile_options(fuzz_map_seeds PRIVATE ${LEVRADO_WARNINGS})
set(LEVRADO_FUZZ_MAP_SEEDS ${CMAKE_CURRENT_BINARY_DIR}/fuzz_map_seed_levels)
set(LEVRADO_FUZZ_MAP_SEEDS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/fuzz_map_seeds.stamp)
add_custom_command(
  OUTPUT ${LEVRADO_FUZZ_MAP_SEEDS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LEVRADO_FUZZ_MAP_SEEDS}
  COMMAND fuzz_map_seeds ${LEVRADO_FUZZ_MAP_SEEDS}
  COMMAND ${CMAKE_COMMAND} -E touch ${LEVRADO_FUZZ_MAP_SEEDS_STAMP}
  DEPENDS fuzz_map_seeds
  COMMENT "Writing the map fuzzer's seed levels"
  VERBATIM)
add_custom_target(fuzz_map ALL DEPENDS ${LEVRADO_FUZZ_MAP_BINARY} ${LEVRADO_FUZZ_MAP_SEEDS_STAMP})

# The version numbers and the "none" link, so that mutations keep a file readable longer.
set(LEVRADO_FUZZ_MAP_DICT ${CMAKE_CURRENT_BINARY_DIR}/fuzz_map.dict)
file(WRITE ${LEVRADO_FUZZ_MAP_DICT}
  "\"\\x07\\x00\\x00\\x00\"\n\"\\x08\\x00\\x00\\x00\"\n\"\\x09\\x00\\x00\\x00\"\n\"\\xff\\xff\"\n\"\\x00\\x00\"\n\"\\x00\\x04\"\n\"\\x00\\x20\"\n")

# New inputs go to a directory of their own (emptied first), never into the seeds.
set(LEVRADO_FUZZ_MAP_FOUND ${CMAKE_CURRENT_BINARY_DIR}/fuzz_map_found)
add_test(NAME fuzz_map_corpus_reset
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LEVRADO_FUZZ_MAP_FOUND})
add_test(NAME fuzz_map_corpus_dir
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LEVRADO_FUZZ_MAP_FOUND})
set_tests_properties(fuzz_map_corpus_reset PROPERTIES FIXTURES_SETUP fuzz_map_corpus)
set_tests_properties(fuzz_map_corpus_dir PROPERTIES FIXTURES_SETUP fuzz_map_corpus DEPENDS fuzz_map_corpus_reset)
add_test(NAME fuzz_map
  COMMAND ${LEVRADO_FUZZ_MAP_BINARY} -runs=100000 -seed=1 -timeout=10 -max_len=8192
          -dict=${LEVRADO_FUZZ_MAP_DICT} -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_map-
          -print_final_stats=1 ${LEVRADO_FUZZ_MAP_FOUND} ${LEVRADO_FUZZ_MAP_SEEDS})
set_tests_properties(fuzz_map PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED fuzz_map_corpus)
