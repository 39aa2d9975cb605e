# Rich text: formatText of the 2 KB markup fixture at 300 points wide, against one label of the
# same plain text wrapped at that width, on the headless view.
engine_bench(NAME richtext SOURCES ${CMAKE_CURRENT_LIST_DIR}/RichTextBench.cpp DEPS engine_widgets)
target_compile_definitions(bench_richtext PRIVATE
    RICHTEXT_BENCH_MARKUP="${PROJECT_SOURCE_DIR}/tests/fixtures/widgets/richtext/article.xml")
