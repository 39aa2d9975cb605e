# The gl script functions: a one-call native against an empty native taking the same arguments, and
# a buffer upload from a script against the same upload from C++.
engine_bench(NAME gl SOURCES ${CMAKE_CURRENT_LIST_DIR}/GLBench.cpp DEPS engine_scripting)
