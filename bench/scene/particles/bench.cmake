# Twenty particle systems of 2,000 particles each: whole director frames against a hand-written
# GL ES 2.0 loop drawing the same number of quads, and the systems' update against a plain loop
# applying the same motion to the same number of points.
engine_bench(NAME particles SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticlesBench.cpp DEPS engine_director)
