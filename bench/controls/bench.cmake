# Loading a .ccbi document of 1,000 nodes against building the same tree in C++, in the same run.
engine_bench(NAME controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControlsBench.cpp DEPS engine_ccb engine_director)
target_compile_definitions(bench_controls PRIVATE ENGINE_BENCH_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
