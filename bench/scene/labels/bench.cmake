# 1,000 TrueType labels of 20 characters: made from nothing, and given new strings every frame,
# against FreeType rasterising the same glyphs alone, on the headless view; and the bounded cases
# (a text of 4,000,000 characters, a font of glyphs larger than a page) against ordinary labels;
# a title of 100 glyphs at 200 pixels, and the resident set of 60 sizes of one font.
engine_bench(NAME labels SOURCES ${CMAKE_CURRENT_LIST_DIR}/LabelsBench.cpp DEPS engine_director)
target_compile_definitions(bench_labels PRIVATE BENCH_LABELS_FONTS="${PROJECT_SOURCE_DIR}/tests/fixtures/fonts")
