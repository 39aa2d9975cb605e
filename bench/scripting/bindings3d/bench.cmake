# The 3D script bindings: 500 falling boxes whose collision callbacks are script functions against
# the same world with C++ callbacks, 10,000 ray casts from script against the same casts from C++,
# and 200 skinned sprites whose 3D animates a script moves every frame against the same frames
# driven from C++ (ms per frame).
engine_bench(NAME bindings3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/Bindings3DBench.cpp DEPS engine_scripting)
# The arms are the model fixture the tests draw.
target_compile_definitions(bench_bindings3d PRIVATE MODELS3D_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/models3d")
