# The studio bindings: a record field read and written, and a movement played, from a script against
# the same engine calls from C++; and a 1,000-node scene file loaded by ccs.CSLoader.createNode
# against CSLoader::createNode, in the same run.
engine_bench(NAME ccs SOURCES ${CMAKE_CURRENT_LIST_DIR}/CcsBench.cpp DEPS engine_scripting engine_studio)
target_compile_definitions(bench_ccs PRIVATE BENCH_CCS_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/armature")
