# Textured quads through the renderer (one QuadCommand per sprite) against a hand-written GL ES 2.0
# loop drawing the same quads from one buffer in one call, both on the headless view.
engine_bench(NAME renderer SOURCES ${CMAKE_CURRENT_LIST_DIR}/RendererBench.cpp DEPS engine_director)
