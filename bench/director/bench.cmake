# The moving-sprites workload written in JavaScript against the engine's script API (the sprites
# made and moved by a script every frame) against the same workload in C++ through the same
# engine sprites, in the same run on the headless view.
engine_bench(NAME director SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp DEPS engine_scripting)
target_compile_definitions(bench_director PRIVATE
    BENCH_GAME_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/moving_sprites.js"
    BENCH_GAME_STARTUP_DIR="${PROJECT_SOURCE_DIR}/samples/starfall"
    BENCH_GAME_STARTUP_ROOT="${ENGINE_STARTUP_SCRIPT_ROOT}")
