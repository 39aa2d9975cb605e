// Rich-text markup through the widget: read into elements, then laid out in rows by word or by
// character at a width taken from the input. Sizes from markup stay within the widget's limit,
// and every layout ends.
#include <cstdlib>

#include "FuzzSupport.h"
#include "widgets/RichText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    // The image name the seeds use.
    fuzz::writeScratchPng("a.png", 8, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes bytes(data, size);
    const uint8_t mode = bytes.byte();
    const float width = static_cast<float>(bytes.byte());
    const std::string markup(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (engine::ui::RichText* rich = engine::ui::RichText::createWithXML(markup)) {
        for (engine::ui::RichElement* element : rich->getElements()) {
            auto* text = dynamic_cast<engine::ui::RichElementText*>(element);
            if (text && !(text->getFontSize() >= 0 &&
                          text->getFontSize() <= engine::ui::RichText::kMaxMarkupFontSize))
                std::abort();
        }
        rich->setWrapMode(mode & 1);
        rich->ignoreContentAdaptWithSize(mode & 2);
        rich->setContentSize(engine::Size(width, 100));
        rich->formatText();
    }
    fuzz::endInput();
    return 0;
}
