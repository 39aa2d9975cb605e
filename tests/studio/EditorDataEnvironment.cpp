// Makes the director and the scene readers before the first test of the program, so that its
// services (scheduler, action manager, event dispatcher) and the reader singletons are not
// counted against any test's reference balance.
#include <gtest/gtest.h>

#include "DirectorEnvironment.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/Device.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/ComAudioReader.h"
#include "studio/readers/ProjectNodeReader.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/TabControlReader.h"

namespace {

testing::Environment* const directorEnvironment = test::addDirectorEnvironment([] {
    for (const char* className :
         {"Node",       "Widget",     "Handler",   "SingleNode", "Sprite",       "ImageView",  "Layout",
          "LoadingBar", "Text",       "TextAtlas", "TextBMFont", "TextField",    "ScrollView", "PageView",
          "ListView",   "TabControl", "Particle",  "GameMap",    "ArmatureNode", "BoneNode",   "SkeletonNode",
          "Node3D",     "Sprite3D",   "Light3D",   "Particle3D", "UserCamera",   "GameNode3D"})
        studio::findNodeReader(className);
    studio::ProjectNodeReader::getInstance();
    TabHeaderReader::getInstance();
    TabItemReader::getInstance();
    studio::ComAudioReader::getInstance();
    studio::ArmatureDataManager::getInstance();
    // The accelerometer's dispatcher is made on first use and kept.
    engine::Device::setAccelerometerEnabled(false);
    engine::CSLoader::getInstance();
    engine::CSLoader::destroyInstance();
});

} // namespace
