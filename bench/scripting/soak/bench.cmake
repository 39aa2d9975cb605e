# The memory the process gains per 1,000 frames after warm-up, for each scene kind of the soak tier
# (tests/scripting/soak): each case runs in the script tests' runner with the argument "memory".
engine_bench(NAME soak SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoakBench.cpp DEPS engine_foundation)
add_dependencies(bench_soak script_test_runner)
target_compile_definitions(bench_soak PRIVATE
    SOAK_RUNNER="$<TARGET_FILE:script_test_runner>"
    SOAK_CASES="${PROJECT_SOURCE_DIR}/tests/scripting/soak"
    SOAK_ARGUMENTS="--support ${PROJECT_SOURCE_DIR}/tests/scripting/support --fixtures ${PROJECT_SOURCE_DIR}/tests/fixtures/scripting/resources --game ${PROJECT_SOURCE_DIR}/tests/fixtures/scripting/game --generated ${ENGINE_BINDINGS_GENERATED_DIR} --arg memory")
