// The label layouts the font harnesses drive: one variant per input (picked by its size), so
// wrapping, shrinking and clamping all run against each font.
#pragma once

#include <cstddef>

#include "scene/Label.h"

namespace fuzz {

inline const char* labelText()
{
    return "Hello, World!\n0123456789 AV Wa To\t\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80 end";
}

inline void layOutLabel(engine::Label* label, size_t variant)
{
    using engine::Label;
    switch (variant % 5) {
    case 1:
        label->setMaxLineWidth(40);
        break;
    case 2:
        label->setDimensions(60, 30);
        label->setOverflow(Label::Overflow::SHRINK);
        break;
    case 3:
        label->setDimensions(50, 20);
        label->setOverflow(Label::Overflow::CLAMP);
        break;
    case 4:
        label->setDimensions(70, 0);
        label->setOverflow(Label::Overflow::RESIZE_HEIGHT);
        break;
    default:
        break;
    }
    label->updateContent();
    (void)label->getContentSize();
    (void)label->getStringNumLines();
    for (int i = 0; i < 4; ++i)
        (void)label->getLetter(i * 7);
    label->setString("x\ny \xE2\x82\xAC");
    label->updateContent();
}

} // namespace fuzz
