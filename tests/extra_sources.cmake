# The source check against sources with one fault put in at a time (file calls, includes going
# up however written, the code map against the build file).
add_test(NAME source_check_refuses
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sources/source_check_refuses.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/source_check_refuses)
