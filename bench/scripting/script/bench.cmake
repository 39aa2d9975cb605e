# The script runtime's costs: a native call from a script (a cheap getter), a script callback
# from native code and a Vec2 converted both ways, each against an empty native and an empty
# script function measured in the same run.
engine_bench(NAME script SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScriptBench.cpp DEPS engine_scripting)
