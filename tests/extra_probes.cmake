# Small programs that the start-up and game-directory tests start as children.
add_executable(programdir_probe probes/programdir_probe.cpp)
target_link_libraries(programdir_probe PRIVATE levrado_common)
target_compile_options(programdir_probe PRIVATE ${LEVRADO_WARNINGS})
add_dependencies(test_startup programdir_probe)
target_compile_definitions(test_startup PRIVATE LEVRADO_PROGRAMDIR_PROBE="$<TARGET_FILE:programdir_probe>")

# Readies a game directory as levrado-einrichten does, for the game-directory test.
add_executable(gamedir_setup_probe probes/gamedir_setup_probe.cpp)
target_link_libraries(gamedir_setup_probe PRIVATE levrado_common)
target_compile_options(gamedir_setup_probe PRIVATE ${LEVRADO_WARNINGS})
add_dependencies(test_game_dir_setup gamedir_setup_probe)
target_compile_definitions(test_game_dir_setup PRIVATE LEVRADO_GAMEDIR_SETUP_PROBE="$<TARGET_FILE:gamedir_setup_probe>")

# The game-directory test runs a copy of levrado-einrichten beside a stand-in Levrado.
add_dependencies(test_game_dir_setup levrado-einrichten)
target_compile_definitions(test_game_dir_setup PRIVATE LEVRADO_EINRICHTEN="$<TARGET_FILE:levrado-einrichten>")
# A real program of Levrado's, carrying the file mark, stands for a Levrado of another build.
target_compile_definitions(test_game_dir_setup PRIVATE LEVRADO_MARKED_PROGRAM="$<TARGET_FILE:levrado-pruefen>"
                                                       LEVRADO_VERSION_TEXT="${PROJECT_VERSION}")
add_dependencies(test_game_dir_setup levrado-pruefen)
# The file mark's test reads a real program of Levrado's, as built and stripped.
target_compile_definitions(test_file_mark PRIVATE LEVRADO_MARKED_PROGRAM="$<TARGET_FILE:levrado-pruefen>"
                                                  LEVRADO_VERSION_TEXT="${PROJECT_VERSION}")
add_dependencies(test_file_mark levrado-pruefen)
