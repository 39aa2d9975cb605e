# A 60-bone skeleton cross-fading between two 3D animates, against a plain loop doing the same
# key lookups, interpolations, blends and matrix products by hand, in the same run.
engine_bench(NAME models3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/CrossFadeBench.cpp DEPS engine_3d)
