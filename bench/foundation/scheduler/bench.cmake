# Scheduler cost per frame against a plain loop over the same number of function objects.
engine_bench(NAME scheduler SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench.cpp DEPS engine_foundation)
