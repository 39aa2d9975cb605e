// ComController: the editor's controller component. It is an input delegate, so a game switches
// its node's touch, keyboard or accelerometer input on through it, and it makes its owner node
// receive per-frame updates once it is added or entered.
#pragma once

#include <string>

#include "foundation/base/ObjectFactory.h"
#include "scene/Component.h"
#include "studio/components/InputDelegate.h"

namespace studio {

class ComController : public engine::Component, public InputDelegate {
public:
    static const std::string COMPONENT_NAME;
    static engine::ObjectFactory::TInfo __Type;

    static ComController* create();

    bool init() override;
    void update(float delta) override;
    void onEnter() override;
    void onExit() override;
    void onAdd() override;
    void onRemove() override;

protected:
    ComController();
    ~ComController() override;
};

} // namespace studio
