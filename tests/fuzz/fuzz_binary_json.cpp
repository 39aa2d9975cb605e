// The old binary JSON tree as the editor-file readers take it from outside: any bytes, then a
// walk of whatever tree was accepted through every node operation, and the tree read as a layout
// file's UI action list bound to a small widget tree, each action positioned to a few times.
#include <string>

#include "FuzzSupport.h"
#include "studio/actions/ActionManagerEx.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "widgets/Widget.h"

namespace {

size_t walk(const studio::BinaryJsonLoader& loader, const studio::BinaryJsonNode* node)
{
    size_t seen =
        static_cast<size_t>(node->getType(&loader)) + node->getName(&loader)[0] + node->getValue(&loader)[0];
    const studio::BinaryJsonNode* children = node->getChildren(&loader);
    for (int i = 0; i < node->getChildCount(&loader); ++i)
        seen += walk(loader, children + i);
    return seen;
}

// The action list is the child "actionlist" of the node handed in: the root here, or the first
// child when that is where a layout file keeps it.
void readActions(studio::BinaryJsonLoader& loader)
{
    engine::ui::Widget* root = engine::ui::Widget::create();
    for (int tag = 0; tag < 4; ++tag) {
        engine::ui::Widget* child = engine::ui::Widget::create();
        child->setActionTag(tag);
        root->addChild(child);
    }
    studio::BinaryJsonNode* tree = loader.getRootNode();
    studio::ActionManagerEx* manager = studio::ActionManagerEx::getInstance();
    for (studio::BinaryJsonNode* node : {tree, tree->getChildren(&loader)}) {
        if (!node)
            continue;
        manager->initWithBinary("fuzz.csb", root, &loader, node);
        studio::BinaryJsonNode* list = nullptr;
        for (int i = 0; i < node->getChildCount(&loader) && !list; ++i) {
            if (std::string(node->getChildren(&loader)[i].getName(&loader)) == "actionlist")
                list = node->getChildren(&loader) + i;
        }
        for (int i = 0; list && i < list->getChildCount(&loader); ++i) {
            studio::BinaryJsonNode* action = list->getChildren(&loader) + i;
            studio::BinaryJsonNode* names = action->getChildren(&loader);
            for (int k = 0; k < action->getChildCount(&loader); ++k) {
                if (std::string(names[k].getName(&loader)) != "name")
                    continue;
                if (studio::ActionObject* object =
                        manager->getActionByName("fuzz.csb", names[k].getValue(&loader))) {
                    for (float time : {0.0f, 0.05f, 0.5f, object->getTotalTime()})
                        object->updateToFrameByTime(time);
                }
            }
        }
    }
    manager->releaseActions();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    studio::BinaryJsonLoader loader;
    if (loader.readBuffer(data, size, "fuzz.csb")) {
        volatile size_t sink = walk(loader, loader.getRootNode());
        (void)sink;
        readActions(loader);
    }
    fuzz::endInput();
    return 0;
}
