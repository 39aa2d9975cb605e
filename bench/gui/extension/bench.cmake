# The extension's script adapters: a 10,000-cell table view scrolled a row per frame with a script
# data source against a C++ one, and 100,000 control events to a script target against a C++ one.
engine_bench(NAME extension SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExtensionBench.cpp DEPS engine_scripting)
