# Script objects made and dropped: 2,000 sprites a frame made from script (with new, and with init
# on a made object), added to a layer of the running scene and removed again; and texts set from
# script: 2,000 TrueType and 2,000 bitmap-font labels given a new counter text a frame by
# setString, the frame then drawn; each against the same work in C++ (ns per sprite or label),
# under the program's allocator settings (engine_app's).
engine_bench(NAME objects SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectsBench.cpp DEPS engine_app)
target_compile_definitions(bench_objects PRIVATE BENCH_OBJECTS_STARTUP_ROOT="${ENGINE_STARTUP_SCRIPT_ROOT}")
