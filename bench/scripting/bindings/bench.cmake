# The binding overhead: node.setPosition(x, y) and node.getPosition() called from a script through
# the generated and hand-written natives, against the same engine calls made from C++; getPosition
# also against an empty native of the node's prototype.
engine_bench(NAME bindings SOURCES ${CMAKE_CURRENT_LIST_DIR}/BindingsBench.cpp DEPS engine_scripting)
