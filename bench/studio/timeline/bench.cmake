# An action timeline playing 500 nodes against a plain loop setting the same values, and building
# the action of a 5 MB scene buffer against verifying the buffer alone, in the same run.
engine_bench(NAME timeline SOURCES ${CMAKE_CURRENT_LIST_DIR}/TimelineBench.cpp DEPS engine_studio)
