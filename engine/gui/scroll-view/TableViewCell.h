// engine::extension::TableViewCell: the node of one cell of a table view, which knows the index it
// shows (-1 while it shows none).
#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <sys/types.h>

namespace engine {
namespace extension {

class TableViewCell : public Node {
public:
    static TableViewCell* create();

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = static_cast<int32_t>(idx); }
    // Forgets the index, as the table view does when it takes the cell back.
    void reset() { _idx = -1; }

protected:
    TableViewCell() = default;

private:
    int32_t _idx = -1;
};

} // namespace extension
} // namespace engine
