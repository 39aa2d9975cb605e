# The physics namespace: cp.vadd from script against the same formula in C++ and an empty native,
# and 1,000 circles stepped from script against the library's step called from C++.
engine_bench(NAME cp SOURCES ${CMAKE_CURRENT_LIST_DIR}/CpBench.cpp DEPS engine_scripting)
