# The action manager stepping 10,000 nodes through eased sequences against a plain loop computing
# the same positions, rotations and opacities in the same run, and a frame of nested repeats asking
# for billions of repetitions against one of the thousand a step may run.
engine_bench(NAME actions SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsBench.cpp DEPS engine_director)
