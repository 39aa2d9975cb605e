// engine::ui::VBox: creation as a vertical layout.
#include "widgets/VBox.h"

#include <new>

namespace engine::ui {

// Creates a layout that is made vertical once the base initialisation succeeds; the sized form
// runs the same init before setting its content size.
VBox* VBox::create()
{
    VBox* box = new (std::nothrow) VBox();
    return autoreleaseOrDelete(box, box && box->init());
}

VBox* VBox::create(const Size& size)
{
    VBox* box = new (std::nothrow) VBox();
    return autoreleaseOrDelete(box, box && box->initWithSize(size));
}

bool VBox::init()
{
    if (!Layout::init())
        return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

bool VBox::initWithSize(const Size& size)
{
    if (!init())
        return false;
    // Reached after a successful init, so the size is set on a layout already vertical.
    setContentSize(size);
    return true;
}

} // namespace engine::ui
