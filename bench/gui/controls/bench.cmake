# Loading a .ccbi document of 1,000 nodes against building the same tree in C++ and loading it from
# a .csb scene, and a table view of 10,000 recycled cells scrolled at a fixed speed against the same
# cells in a plain container moved alike, in the same run.
engine_bench(NAME controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControlsBench.cpp DEPS engine_ccb engine_studio engine_director)
target_compile_definitions(bench_controls PRIVATE ENGINE_BENCH_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
