# A large tile map scrolled diagonally: its layers drawing the runs of their atlas the view can
# reach, against the same layers drawing every quad, in whole director frames on the headless view.
engine_bench(NAME tilemaps SOURCES ${CMAKE_CURRENT_LIST_DIR}/TilemapsBench.cpp DEPS engine_director)
target_compile_definitions(bench_tilemaps PRIVATE
    BENCH_TILEMAPS_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/tilemaps/view")
