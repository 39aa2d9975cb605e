# Loading a 1,000-node .csb scene (sprites, widgets, nested scene files) with the node-file loader,
# and the same scene as a JSON node file, against building the same tree in C++, in the same run.
engine_bench(NAME csloader SOURCES ${CMAKE_CURRENT_LIST_DIR}/CSLoaderBench.cpp DEPS engine_studio engine_director)
target_compile_definitions(bench_csloader PRIVATE ENGINE_BENCH_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
