# One particle system of four techniques of 500 particles (point, box, circle and sphere-surface
# emitters; linear force, colour and scale affectors; billboards) updated each step, against a
# plain loop integrating 2,000 particles with the same forces; and 2,000 still billboards drawn in
# whole director frames, against a plain GL loop drawing the same quads.
engine_bench(NAME particles3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticlesBench.cpp DEPS engine_particles3d)
