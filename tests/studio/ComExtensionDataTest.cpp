// The extension-data component as scene files attach it: made by class name, found on its node
// by its fixed name, carrying the custom property and the action tag.
#include <gtest/gtest.h>

#include "foundation/base/ObjectFactory.h"
#include "scene/Node.h"
#include "studio/components/ComExtensionData.h"

using studio::ComExtensionData;

namespace {

TEST(ComExtensionData, MadeByClassNameAndFoundOnItsNodeByName)
{
    auto* data = dynamic_cast<ComExtensionData*>(
        engine::ObjectFactory::getInstance()->createObject("ComExtensionData"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getName(), "ComExtensionData");
    EXPECT_EQ(data->getCustomProperty(), "");
    EXPECT_EQ(data->getActionTag(), 0);

    engine::Node* node = engine::Node::create();
    ASSERT_TRUE(node->addComponent(data));
    EXPECT_EQ(node->getComponent(ComExtensionData::COMPONENT_NAME), data);
    // A second one under the same name is refused: a node has one action tag.
    EXPECT_FALSE(node->addComponent(ComExtensionData::create()));
}

TEST(ComExtensionData, KeepsTheTagAndPropertyItIsGiven)
{
    ComExtensionData* data = ComExtensionData::create();
    data->setActionTag(12);
    data->setCustomProperty("speed=3;team=red");
    EXPECT_EQ(data->getActionTag(), 12);
    EXPECT_EQ(data->getCustomProperty(), "speed=3;team=red");

    // The tag is the node's address for timelines: negative and large tags come back unchanged.
    for (int tag : {-1, 0, 1, 2147483647}) {
        data->setActionTag(tag);
        EXPECT_EQ(data->getActionTag(), tag);
    }
}

} // namespace
