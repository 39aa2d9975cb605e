# 200 and 2,000 labels of each font kind (TrueType, system font, bitmap font, character map), their
# text changed every frame, in whole director frames on the headless view, pipelined and each
# finished, and of the atlas kinds with only the texts' last characters changed (counters): frames a
# second, main-thread CPU and draws a frame, against a hand-written GL ES 2.0 loop laying out the
# same strings from the same glyph atlas and drawing them in one call, and the character-map labels
# also against that loop drawing their cells; under the program's allocator settings (engine_app's).
engine_bench(NAME text SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextBench.cpp DEPS engine_app)
