// Makes the director and the scene readers before the first test of the program, so that its
// services (scheduler, action manager, event dispatcher) and the reader singletons are not
// counted against any test's reference balance.
#include <gtest/gtest.h>

#include "director/Director.h"
#include "editor-support/studio/readers/CSLoader.h"
#include "editor-support/studio/readers/ProjectNodeReader.h"
#include "editor-support/studio/readers/ReaderRegistry.h"
#include "editor-support/studio/readers/TabControlReader.h"
#include "foundation/base/AutoreleasePool.h"

namespace {

class DirectorEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        engine::Director::getInstance();
        for (const char* className : {"Node", "Widget", "Handler", "SingleNode", "Sprite", "ImageView",
                                      "Layout", "LoadingBar", "Text", "TextAtlas", "TextBMFont", "TextField",
                                      "ScrollView", "PageView", "ListView", "TabControl"})
            studio::findNodeReader(className);
        studio::ProjectNodeReader::getInstance();
        TabHeaderReader::getInstance();
        TabItemReader::getInstance();
        engine::CSLoader::getInstance();
        engine::CSLoader::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

testing::Environment* const directorEnvironment = testing::AddGlobalTestEnvironment(new DirectorEnvironment);

} // namespace
