# Event dispatcher cost per frame against a plain loop over the same number of function objects.
engine_bench(NAME dispatcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench.cpp DEPS engine_foundation)
