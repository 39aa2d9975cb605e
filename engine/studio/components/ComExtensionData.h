// ComExtensionData: the component that scene files attach to every node they build, carrying the
// editor's free-form custom property and the node's action tag, by which timeline actions find
// the node they animate.
#pragma once

#include <string>

#include "foundation/base/ObjectFactory.h"
#include "scene/Component.h"

namespace studio {

class ComExtensionData : public engine::Component {
public:
    // The component's name on its node, and the class name it is registered under.
    static const std::string COMPONENT_NAME;
    static engine::ObjectFactory::TInfo __Type;

    static ComExtensionData* create();

    bool init() override;

    // Editor components come with the file and stay silent: none of the four events reaches
    // the script side.
    void onEnter() override;
    void onExit() override;
    void onAdd() override;
    void onRemove() override;

    virtual void setCustomProperty(const std::string& customProperty);
    virtual std::string getCustomProperty() const;
    virtual void setActionTag(int actionTag);
    virtual int getActionTag() const;

protected:
    ComExtensionData();
    ~ComExtensionData() override;

private:
    std::string _customProperty;
    int _actionTag = 0;
};

} // namespace studio
