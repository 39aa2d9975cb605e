# Large pictures loaded and dropped in turn, each configuration of the allocator in a process of
# its own (the program's settings, none, the fixed mapping threshold the libraries used to set),
# in the same run.
engine_bench(NAME pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/PicturesBench.cpp DEPS engine_app)
