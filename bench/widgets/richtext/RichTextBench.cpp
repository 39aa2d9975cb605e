// What a rich text costs to rebuild. The 2 KB markup fixture (every tag, 18 paragraphs) read once
// and formatted 300 points wide, its rows rebuilt each iteration, against one label of the same
// plain text wrapped at 300 points, made and laid out each iteration, in the same run (us per
// rebuild). Both draw with the same platform font, so the difference is what splitting the runs
// into rows adds to laying the text out once.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "widgets/RichText.h"

namespace {

constexpr float kRichTextBenchWidth = 300.0f;

std::string& benchMarkup()
{
    static std::string markup;
    return markup;
}

// The texts of the markup's text elements, in order, with a space for each line break.
std::string plainTextOf(engine::ui::RichText* rich)
{
    std::string text;
    for (engine::ui::RichElement* element : rich->getElements()) {
        if (auto* run = dynamic_cast<engine::ui::RichElementText*>(element))
            text += run->getText();
        else if (element->getKind() == engine::ui::RichElement::KIND_NEW_LINE)
            text += ' ';
    }
    return text;
}

void BM_OneLabel(benchmark::State& state)
{
    engine::ui::RichText* rich = engine::ui::RichText::createWithXML(benchMarkup());
    if (!rich) {
        state.SkipWithError("the markup fixture did not parse");
        return;
    }
    const std::string text = plainTextOf(rich);
    for (auto _ : state) {
        engine::Label* label =
            engine::Label::createWithSystemFont(text, "Verdana", 12, engine::Size(kRichTextBenchWidth, 0));
        benchmark::DoNotOptimize(label->getContentSize());
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void BM_FormatText(benchmark::State& state)
{
    engine::ui::RichText* rich = engine::ui::RichText::createWithXML(benchMarkup());
    if (!rich) {
        state.SkipWithError("the markup fixture did not parse");
        return;
    }
    rich->retain();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(engine::Size(kRichTextBenchWidth, 600));
    for (auto _ : state) {
        // Switching the wrap mode away and back marks the rows for a rebuild.
        rich->setWrapMode(engine::ui::RichText::WRAP_BY_CHARACTER);
        rich->setWrapMode(engine::ui::RichText::WRAP_BY_WORD);
        rich->formatText();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    rich->release();
}

} // namespace

int main(int argc, char** argv)
{
    std::ifstream in(RICHTEXT_BENCH_MARKUP, std::ios::binary);
    std::stringstream markup;
    markup << in.rdbuf();
    benchMarkup() = markup.str();
    if (benchMarkup().empty())
        std::fprintf(stderr, "richtext bench: %s could not be read\n", RICHTEXT_BENCH_MARKUP);
    if (engine::Director* director = bench::openHeadlessView(480, 320))
        director->runWithScene(engine::Scene::create());
    else
        std::fprintf(stderr, "richtext bench: the headless GL ES 2.0 view could not be set up\n");
    // Baseline first, then the case, back to back.
    benchmark::RegisterBenchmark("one-label", BM_OneLabel)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("formatText", BM_FormatText)->Unit(benchmark::kMicrosecond);
    bench::compare("richtext", "formatText", "one-label", "us");
    const int status = bench::runAndReport(argc, argv);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
