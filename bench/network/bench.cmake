# The engine's HTTP client and WebSocket client against libcurl's multi interface and a plain
# libwebsockets client doing the same work against the same local peers (tests/peers).
engine_bench(NAME network SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkBench.cpp DEPS engine_network)
target_compile_definitions(bench_network PRIVATE ENGINE_NET_BENCH_PEERS="${PROJECT_SOURCE_DIR}/tests/peers")
