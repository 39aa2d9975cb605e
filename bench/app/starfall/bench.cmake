# The sample game's play field at a fixed number of frames with each of its later features (rocks
# tumbling by the physics library, the cheering skeleton) on, against the same field without
# them, in the same run on the headless view.
engine_bench(NAME starfall SOURCES ${CMAKE_CURRENT_LIST_DIR}/StarfallBench.cpp DEPS engine_app)
target_compile_definitions(bench_starfall PRIVATE
    BENCH_STARFALL_GAME="${PROJECT_SOURCE_DIR}/samples/starfall"
    BENCH_STARFALL_STARTUP_ROOT="${ENGINE_STARTUP_SCRIPT_ROOT}"
    BENCH_STARFALL_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/play_field.js")
