# The particle script front end compiling a generated 1 MiB script against reading it and a
# hand-written tokenising loop, and the frame update of four techniques of 500 particles against
# a plain loop moving and expiring 2,000 records.
engine_bench(NAME particle-scripts SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticleScriptsBench.cpp
    DEPS engine_particles3d)
