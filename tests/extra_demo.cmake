# The demo game directory's stand-ins log their start and show their German text readably.
add_test(NAME demo_stand_ins COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/demo/stand_ins.sh ${PROJECT_SOURCE_DIR}/demo)
# The multiplayer window over the demo's levels and configuration files.
target_compile_definitions(test_multiplayer PRIVATE LEVRADO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
