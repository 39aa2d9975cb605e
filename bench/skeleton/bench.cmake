# Fifty animated skeletons with mesh and skinned-mesh attachments through the skeleton nodes,
# against a bare polygon batch drawing the same triangles, textures and draws from vertices made
# in advance, both on the headless view; and the CPU time of posing them.
engine_bench(NAME skeleton SOURCES ${CMAKE_CURRENT_LIST_DIR}/SkeletonBench.cpp DEPS engine_director engine_skeleton)
target_compile_definitions(bench_skeleton PRIVATE
    BENCH_SKELETON_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/skeleton")
