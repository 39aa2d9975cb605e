// UI-layout action lists of JSON layout files as the widget-file readers hand them to the action
// manager: the document's "animation" object (or the document itself) bound to a small widget
// tree by action tag, then every action named in the list positioned to a few times and played.
#include <string>

#include <rapidjson/document.h>

#include "FuzzSupport.h"
#include "studio/actions/ActionManagerEx.h"
#include "widgets/Widget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseStopWhenDoneFlag>(reinterpret_cast<const char*>(data), size);
    if (document.HasParseError() || !document.IsObject())
        return 0;
    const auto animation = document.FindMember("animation");
    const rapidjson::Value& dictionary =
        animation != document.MemberEnd() && animation->value.IsObject() ? animation->value : document;

    engine::ui::Widget* root = engine::ui::Widget::create();
    for (int tag = 0; tag < 4; ++tag) {
        engine::ui::Widget* child = engine::ui::Widget::create();
        child->setActionTag(10 + tag);
        root->addChild(child);
    }
    studio::ActionManagerEx* manager = studio::ActionManagerEx::getInstance();
    manager->initWithDictionary("input.json", dictionary, root);
    const auto list = dictionary.FindMember("actionlist");
    if (list != dictionary.MemberEnd() && list->value.IsArray()) {
        for (const rapidjson::Value& action : list->value.GetArray()) {
            if (!action.IsObject())
                continue;
            const auto name = action.FindMember("name");
            if (name == action.MemberEnd() || !name->value.IsString())
                continue;
            if (studio::ActionObject* object =
                    manager->getActionByName("input.json", name->value.GetString())) {
                for (float time : {0.0f, 0.05f, 0.5f, object->getTotalTime()})
                    object->updateToFrameByTime(time);
                manager->playActionByName("input.json", name->value.GetString());
                manager->stopActionByName("input.json", name->value.GetString());
            }
        }
    }
    studio::ActionManagerEx::destroyInstance();
    fuzz::endInput();
    return 0;
}
