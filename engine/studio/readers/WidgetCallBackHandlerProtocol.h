// The interface of a node that resolves the callbacks of the widgets below it by name: the scene
// loader binds each widget's callback name and type ("Click", "Touch", "Event") to what the
// nearest such node above it answers. An empty function means the name is unknown.
#pragma once

#include <string>

#include "widgets/Widget.h"

namespace studio {

class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;
    virtual engine::ui::Widget::ccWidgetTouchCallback findTouchCallback(const std::string& callBackName)
    {
        (void)callBackName;
        return nullptr;
    }
    virtual engine::ui::Widget::ccWidgetClickCallback findClickCallback(const std::string& callBackName)
    {
        (void)callBackName;
        return nullptr;
    }
    virtual engine::ui::Widget::ccWidgetEventCallback findEventCallback(const std::string& callBackName)
    {
        (void)callBackName;
        return nullptr;
    }
};

} // namespace studio
