// The part of the reader interface that only widget readers have: the common and the class's own
// properties of legacy JSON UI files and of the old binary JSON tree.
#pragma once

#include <rapidjson/fwd.h>

namespace engine {
namespace ui {
class Widget;
}
} // namespace engine

namespace studio {

class BinaryJsonLoader;
class BinaryJsonNode;

class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) = 0;
    virtual void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                      BinaryJsonNode* options) = 0;
};

} // namespace studio
