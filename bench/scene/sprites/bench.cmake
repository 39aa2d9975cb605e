# The moving-sprites workload through the engine's sprites (each sprite its own command, and all
# of them children of one batch node) against the hand-written GL ES 2.0 loop drawing the same
# quads from one buffer in one call, both on the headless view: finished frames, and frames
# presented and never waited for (frames a second and the main thread's CPU a frame), under the program's allocator settings
# (engine_app's).
engine_bench(NAME sprites SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpritesBench.cpp DEPS engine_app)
