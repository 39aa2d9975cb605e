// ActionManagerEx: the UI-layout actions of every layout file loaded, by file and action name.
// The widget-file readers hand it each file's action list with the root widget they built;
// scripts play and stop the actions by name. A file is known by its base name: two files of the
// same name in different folders share one entry, the later load replacing the earlier.
#pragma once

#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "studio/actions/ActionObject.h"

namespace engine {
class CallFunc;
}

namespace studio {

class BinaryJsonLoader;
class BinaryJsonNode;

class ActionManagerEx : public engine::Ref {
public:
    static ActionManagerEx* getInstance();
    // Stops and drops every action, then the manager itself.
    static void destroyInstance();

    // Reads the "actionlist" of a layout file, binding each action to widgets under `root`, and
    // keeps it under the file's name in place of what was kept there before.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, engine::Ref* root);
    // The same from the old binary tree: the first child of `node` named "actionlist".
    void initWithBinary(const char* file, engine::Ref* root, BinaryJsonLoader* loader, BinaryJsonNode* node);

    // The first action of that name loaded from the file, or null.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName, engine::CallFunc* func);
    ActionObject* stopActionByName(const char* jsonName, const char* actionName);
    // Stops every action and drops them all.
    void releaseActions();

protected:
    ActionManagerEx();
    ~ActionManagerEx() override;

private:
    std::unordered_map<std::string, engine::Vector<ActionObject*>> _actionDic;
};

} // namespace studio
