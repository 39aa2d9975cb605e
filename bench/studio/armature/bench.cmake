# A hundred armatures of thirty bones playing a loop, without and with an armature batch node,
# against three thousand plain sprites moved each frame; and reading the armature config of the
# fixture figure as XML, JSON and binary against the bare parse of the same bytes.
engine_bench(NAME armature SOURCES ${CMAKE_CURRENT_LIST_DIR}/ArmatureBench.cpp DEPS engine_studio)
target_compile_definitions(bench_armature PRIVATE
    BENCH_ARMATURE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/armature")
