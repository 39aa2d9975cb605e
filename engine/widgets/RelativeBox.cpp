// engine::ui::RelativeBox: creation as a relative layout.
#include "widgets/RelativeBox.h"

#include <new>

namespace engine::ui {

RelativeBox* RelativeBox::create()
{
    RelativeBox* box = new (std::nothrow) RelativeBox();
    return autoreleaseOrDelete(box, box && box->init());
}

RelativeBox* RelativeBox::create(const Size& size)
{
    RelativeBox* box = new (std::nothrow) RelativeBox();
    return autoreleaseOrDelete(box, box && box->initWithSize(size));
}

bool RelativeBox::init()
{
    if (!Layout::init())
        return false;
    // Both create() forms pass through here, so a box made with a size is relative too.
    setLayoutType(Type::RELATIVE);
    return true;
}

bool RelativeBox::initWithSize(const Size& size)
{
    // The size is applied only once the layout is set up; a failed init() leaves it unset and
    // makes creation fail.
    if (!init())
        return false;
    setContentSize(size);
    return true;
}

} // namespace engine::ui
