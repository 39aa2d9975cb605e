# Lit, textured cubes turned from the CPU every frame under one directional light, through a
# perspective camera with the depth test on, 800 x 600: N 3D sprites in director frames against a
# hand-written GL ES 2.0 loop drawing the same cube buffers with the same program, texture, light
# and per-draw uniforms, one draw per cube; frames pipelined, and each finished.
engine_bench(NAME cubes3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/Cubes3DBench.cpp DEPS engine_3d engine_director)
# The cube is the model fixture the tests draw.
target_compile_definitions(bench_cubes3d PRIVATE MODELS3D_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/models3d")
