// engine::ui::HBox: creation as a horizontal layout.
#include "widgets/HBox.h"

#include <new>

namespace engine::ui {

// Builds a Layout that starts out HORIZONTAL: each create() allocates without throwing and hands
// over to an init function, and initWithSize() goes through init() first, so the type is set
// before the size.
HBox* HBox::create()
{
    HBox* box = new (std::nothrow) HBox();
    return autoreleaseOrDelete(box, box && box->init());
}

HBox* HBox::create(const Size& size)
{
    HBox* box = new (std::nothrow) HBox();
    return autoreleaseOrDelete(box, box && box->initWithSize(size));
}

bool HBox::init()
{
    if (!Layout::init())
        return false;
    setLayoutType(Type::HORIZONTAL);
    return true;
}

bool HBox::initWithSize(const Size& size)
{
    if (!init())
        return false;
    setContentSize(size);
    return true;
}

} // namespace engine::ui
