// engine::extension::TableViewCell: creation.
#include "gui/scroll-view/TableViewCell.h"

#include <new>

namespace engine {
namespace extension {

// Allocates a cell without throwing, so a failed allocation skips init and reaches
// autoreleaseOrDelete as null with false.
TableViewCell* TableViewCell::create()
{
    auto* cell = new (std::nothrow) TableViewCell();
    return autoreleaseOrDelete(cell, cell && cell->init());
}

} // namespace extension
} // namespace engine
