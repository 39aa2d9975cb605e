# The action manager stepping 10,000 nodes through eased sequences against a plain loop computing
# the same positions, rotations and opacities in the same run.
engine_bench(NAME actions SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsBench.cpp DEPS engine_director)
