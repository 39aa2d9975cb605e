// Classes made by name only: this program names no engine class, so nothing but the register
// functions keeps the object files of their factory records linked. Every class the widget and the
// editor-content libraries register must come back from the factory by its name.
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "foundation/base/Ref.h"
#include "studio/StudioClasses.h"
#include "studio/readers/ReaderRegistry.h"
#include "widgets/WidgetClasses.h"

namespace {

using engine::ObjectFactory;

const char* const kWidgetClasses[] = {
    "Widget",    "Layout",     "ScrollView", "ListView",    "PageView",   "ImageView", "Button",    "Text",
    "TextAtlas", "TextBMFont", "CheckBox",   "RadioButton", "LoadingBar", "Slider",    "TextField",
};
const char* const kStudioClasses[] = {
    "ComExtensionData",   "NodeReader",       "WidgetReader",       "SingleNodeReader", "SpriteReader",
    "ImageViewReader",    "LayoutReader",     "LoadingBarReader",   "ButtonReader",     "CheckBoxReader",
    "SliderReader",       "TextReader",       "TextAtlasReader",    "TextBMFontReader", "TextFieldReader",
    "ScrollViewReader",   "PageViewReader",   "ListViewReader",     "TabControlReader", "ComAudio",
    "ComAttribute",       "ComController",    "ComRender",          "ParticleReader",   "GameMapReader",
    "ArmatureNodeReader", "BoneNodeReader",   "SkeletonNodeReader", "Node3DReader",     "Sprite3DReader",
    "Light3DReader",      "Particle3DReader", "UserCameraReader",   "GameNode3DReader",
};

class ClassNamesTest : public testing::Test {
protected:
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    static void expectMade(const char* name)
    {
        engine::Ref* made = ObjectFactory::getInstance()->createObject(name);
        EXPECT_NE(made, nullptr) << name;
    }
};

// Runs first: no register function has been called yet in this program. The first widgets made
// fill the process-wide shader caches, which stay.
TEST_F(ClassNamesTest, TheReaderLookupRegistersTheClassesItsScenesNeedKeepsSingletons)
{
    EXPECT_EQ(studio::findNodeReader("NoSuchNode"), nullptr);
    for (const char* name : kStudioClasses)
        expectMade(name);
    for (const char* name : kWidgetClasses)
        expectMade(name);
}

TEST_F(ClassNamesTest, RegisteringAgainKeepsEveryName)
{
    for (int round = 0; round < 2; ++round) {
        engine::ui::registerWidgetClasses();
        studio::registerStudioClasses();
    }
    for (const char* name : kWidgetClasses)
        expectMade(name);
    for (const char* name : kStudioClasses)
        expectMade(name);
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("NoSuchClass"), nullptr);
}

} // namespace
