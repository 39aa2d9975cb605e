// studio::ComController: creation, and the per-frame updates switched on for its owner when it is
// added or entered.
#include "studio/components/ComController.h"

#include <new>

#include "scene/Node.h"

namespace studio {

const std::string ComController::COMPONENT_NAME = "CCComController";

// The factory knows the class as "ComController", while the component itself is named
// "CCComController".
engine::ObjectFactory::TInfo ComController::__Type("ComController",
                                                   []() -> engine::Ref* { return ComController::create(); });

ComController::ComController()
{
    _name = COMPONENT_NAME;
}

ComController::~ComController() = default;

ComController* ComController::create()
{
    auto* component = new (std::nothrow) ComController();
    return engine::autoreleaseOrDelete(component, component && component->init());
}

bool ComController::init()
{
    return true;
}

void ComController::update(float) {}

// Does the same as onAdd, so updates are requested whichever event reaches the component. Without
// an owner there is no node to schedule, and the call does nothing.
void ComController::onEnter()
{
    if (_owner)
        _owner->scheduleUpdate();
}

void ComController::onExit() {}

void ComController::onAdd()
{
    // Covers a component added to a node for which no enter event follows.
    if (_owner)
        _owner->scheduleUpdate();
}

void ComController::onRemove() {}

} // namespace studio
