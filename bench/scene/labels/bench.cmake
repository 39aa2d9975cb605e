# 1,000 TrueType labels of 20 characters: made from nothing, and given new strings every frame,
# against FreeType rasterising the same glyphs alone, on the headless view.
engine_bench(NAME labels SOURCES ${CMAKE_CURRENT_LIST_DIR}/LabelsBench.cpp DEPS engine_director)
