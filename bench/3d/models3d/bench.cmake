# Reading a model of 40,000 vertices as .c3b against reading its bytes alone, and as .c3t against
# reading its bytes and the bare rapidjson parse of them; a 60-bone skeleton cross-fading between two
# 3D animates, against a plain loop doing the same key lookups, interpolations, blends and matrix
# products by hand; 500 skinned sprites under their 3D animates in director frames, against a
# hand-written GL loop skinning the same mesh buffers; a material file whose namespaces inherit in a
# chain, read under 48 namespaces against the same chain at the top of the file, and the refusals of
# longer chains once their copy budget is spent against it; all in the same run.
engine_bench(NAME models3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/Models3DBench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/CrossFadeBench.cpp ${CMAKE_CURRENT_LIST_DIR}/SkinnedSpritesBench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/MaterialReaderBench.cpp
             DEPS engine_3d engine_director)
# The skinned sprites draw the model fixture the tests draw.
target_compile_definitions(bench_models3d PRIVATE MODELS3D_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/models3d")
