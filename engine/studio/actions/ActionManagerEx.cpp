// studio::ActionManagerEx: the shared manager, the action lists read from layout files by file
// name, and playing, stopping and releasing actions by name.
#include "studio/actions/ActionManagerEx.h"

#include <cstring>

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/JsonValueHelper.h"

namespace studio {

namespace {

// Keeps the actions of each loaded layout file in a map from the file's base name to its list, and
// finds them there by action name to play or stop them. Both loaders build a complete list first
// and then store it under the key that fileKeyOf() makes; lookups shorten their file name the same
// way, so a full path and a bare name reach the same entry. This pointer holds the one shared
// manager, from the first getInstance() to destroyInstance().
ActionManagerEx* s_actionManagerEx = nullptr;

// The part of the file name after its last "/".
std::string fileKeyOf(const char* fileName)
{
    // A null name becomes the empty key instead of reaching the std::string constructor, which
    // must not be given null.
    const std::string name = fileName ? fileName : "";
    const size_t slash = name.rfind('/');
    // "ui/menu/Main.json" gives "Main.json"; a name without "/" is its own key.
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

ActionManagerEx* ActionManagerEx::getInstance()
{
    if (!s_actionManagerEx)
        s_actionManagerEx = new ActionManagerEx();
    return s_actionManagerEx;
}

void ActionManagerEx::destroyInstance()
{
    if (!s_actionManagerEx)
        return;
    // The destructor is defaulted and stops nothing, so the actions have to be stopped here,
    // before the manager goes.
    s_actionManagerEx->releaseActions();
    // The reference the instance pointer held is dropped on return.
    auto manager = engine::RefPtr<ActionManagerEx>::adopt(s_actionManagerEx);
    // With the pointer cleared, a later getInstance() builds a new, empty manager.
    s_actionManagerEx = nullptr;
}

ActionManagerEx::ActionManagerEx()
{
    _actionDic.max_load_factor(1.0f);
}

ActionManagerEx::~ActionManagerEx() = default;

void ActionManagerEx::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, engine::Ref* root)
{
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    engine::Vector<ActionObject*> actions;
    const int count = json->getArrayCount(dic, "actionlist", 0);
    for (int i = 0; i < count; ++i) {
        auto* action = engine::createAutoreleased<ActionObject>();
        if (!action)
            break;
        action->initWithDictionary(json->getSubValueAt(dic, "actionlist", i), root);
        actions.pushBack(action);
    }
    // Stored even when the list is empty, so reloading a file that no longer has actions clears
    // its former ones.
    _actionDic[fileKeyOf(jsonName)] = std::move(actions);
}

void ActionManagerEx::initWithBinary(const char* file, engine::Ref* root, BinaryJsonLoader* loader,
                                     BinaryJsonNode* node)
{
    engine::Vector<ActionObject*> actions;
    BinaryJsonNode* list = nullptr;
    // A null node counts as having no fields, which ends in an empty list being stored for the
    // file.
    const int fields = node ? node->getChildCount(loader) : 0;
    BinaryJsonNode* field = node ? node->getChildren(loader) : nullptr;
    for (int i = 0; i < fields && !list; ++i) {
        if (std::strcmp(field[i].getName(loader), "actionlist") == 0)
            list = &field[i];
    }
    const int count = list ? list->getChildCount(loader) : 0;
    BinaryJsonNode* entries = list ? list->getChildren(loader) : nullptr;
    for (int i = 0; i < count; ++i) {
        auto* action = engine::createAutoreleased<ActionObject>();
        if (!action)
            break;
        action->initWithBinary(loader, &entries[i], root);
        actions.pushBack(action);
    }
    _actionDic[fileKeyOf(file)] = std::move(actions);
}

ActionObject* ActionManagerEx::getActionByName(const char* jsonName, const char* actionName)
{
    // strcmp() below must not be given null.
    if (!actionName)
        return nullptr;
    // find() rather than `[]`, so that asking for an unknown file adds no empty entry.
    const auto entry = _actionDic.find(fileKeyOf(jsonName));
    if (entry == _actionDic.end())
        return nullptr;
    for (ActionObject* action : entry->second) {
        if (std::strcmp(action->getName(), actionName) == 0)
            return action;
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action)
        action->play();
    // Null means that no such action was found; a returned action says nothing about whether it
    // had anything to run.
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName,
                                                engine::CallFunc* func)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action)
        action->play(func);
    return action;
}

ActionObject* ActionManagerEx::stopActionByName(const char* jsonName, const char* actionName)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action)
        action->stop();
    return action;
}

void ActionManagerEx::releaseActions()
{
    for (auto& entry : _actionDic) {
        // A retained copy keeps every action alive while it is stopped.
        const engine::Vector<ActionObject*> actions = entry.second;
        for (ActionObject* action : actions)
            action->stop();
    }
    // Cleared only after the loop, because the loop still walks the map's entries.
    _actionDic.clear();
}

} // namespace studio
