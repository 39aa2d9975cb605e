// engine::ComponentJS: a node component whose behaviour is a script file. Creating it runs the
// file, whose completion value is a script class; the component makes one object of that class
// and forwards its enter, exit and update to the object's "onEnter", "onExit" and "update"
// (onAdd and onRemove reach the same object through the engine's component events). A file
// that does not load, or does not end with a class, leaves the component inert.
#pragma once

#include <memory>
#include <string>

#include "scene/Component.h"

class JSObject;
template <class T> class JSBRoot;

namespace engine {

class ComponentJS : public Component {
public:
    static ComponentJS* create(const std::string& scriptFileName);

    explicit ComponentJS(const std::string& scriptFileName);
    ~ComponentJS() override;

    // The component's script object, or null when the script did not load. Valid until the
    // next call that may collect: root it before anything else.
    JSObject* getScriptObject() const;
    const std::string& getScriptFileName() const { return _scriptFileName; }
    bool isScriptLoaded() const { return _scriptLoaded; }

    void update(float delta) override;
    void onEnter() override;
    void onExit() override;

private:
    void callScript(const char* name, double argument, bool asInteger);

    std::string _scriptFileName;
    std::unique_ptr<JSBRoot<JSObject*>> _jsObj;
    bool _scriptLoaded = false;
};

} // namespace engine
