// Armature config files as one reader parses them (ARMATURE_FUZZ_FORMAT 0, 1 or 2: XML, JSON or the
// binary tree), then the records made from what was read, registered with the data manager, walked
// and unloaded again.
#include "FuzzSupport.h"
#include "studio/armature/ArmatureConfig.h"
#include "studio/armature/ArmatureDataManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    studio::ParsedConfig config;
    studio::parseConfig(ARMATURE_FUZZ_FORMAT, bytes, "input", config);
    studio::ConfigRecordsTarget target;
    target.filename = fuzz::scratchDir() + "input";
    target.baseFilePath = fuzz::scratchDir();
    target.autoLoadSpriteFile = true;
    studio::makeConfigRecords(config, target);
    if (studio::ArmatureDataManager* manager = studio::ArmatureDataManager::getInstance()) {
        for (const auto& entry : manager->getAnimationDatas())
            for (const std::string& name : entry.second->movementNames)
                if (studio::MovementData* movement = entry.second->getMovement(name))
                    for (const auto& track : movement->movementBoneDataDic)
                        (void)track.second->getFrameData(static_cast<int>(track.second->frameList.size()) -
                                                         1);
        manager->removeArmatureFileInfo(target.filename);
    }
    studio::ArmatureDataManager::destroyInstance();
    fuzz::endInput();
    return 0;
}
