# The 3D-physics script bindings: 500 falling boxes whose collision callbacks are script functions
# against the same world with C++ callbacks, and 10,000 ray casts from script against the same
# casts from C++.
engine_bench(NAME bindings3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/Bindings3DBench.cpp DEPS engine_scripting)
