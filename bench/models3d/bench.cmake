# Reading a model of 40,000 vertices as .c3b against reading its bytes alone, and as .c3t against
# reading its bytes and the bare rapidjson parse of them, in the same run.
engine_bench(NAME models3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/Models3DBench.cpp DEPS engine_3d)
