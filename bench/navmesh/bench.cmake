# 128 agents walking over the fixture floor: NavMesh::update with agent components on nodes,
# against Detour's crowd and tile-cache updates called directly on the same data; and decoding a
# 70,000-byte FastLZ stream against copying as many bytes with memcpy.
engine_bench(NAME navmesh SOURCES ${CMAKE_CURRENT_LIST_DIR}/NavMeshBench.cpp DEPS engine_navmesh)
target_compile_definitions(bench_navmesh PRIVATE BENCH_NAVMESH_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/navmesh")
