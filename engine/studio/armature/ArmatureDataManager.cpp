// studio::ArmatureDataManager: the registries of armatures, animations and sub-textures, and the
// config files with what each brought, loaded at once or on the worker and removed whole.
//
// Sections: [Registries] [Config files]
#include "studio/armature/ArmatureDataManager.h"

#include <new>

#include "studio/armature/DataReaderHelper.h"
#include "studio/armature/SpriteFrameRegistry.h"

namespace studio {

namespace {
// Owns one reference to the manager, taken over by detach in getInstance and given back by adopt
// in destroyInstance.
ArmatureDataManager* s_manager = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    if (!s_manager) {
        // The RefPtr releases the object if init fails. The pointer then stays null, so the caller
        // gets null and the next call tries again.
        auto made = engine::RefPtr<ArmatureDataManager>::adopt(new (std::nothrow) ArmatureDataManager());
        if (made && made->init())
            s_manager = made.detach();
    }
    return s_manager;
}

void ArmatureDataManager::destroyInstance()
{
    // Both helpers go while the instance pointer is still set: a getInstance call during their
    // teardown finds the old manager and doesn't make a new one.
    SpriteFrameRegistry::destroyInstance();
    DataReaderHelper::purge();
    // The reference the instance pointer held is dropped on return.
    auto manager = engine::RefPtr<ArmatureDataManager>::adopt(s_manager);
    // Cleared before the local RefPtr lets go, so the pointer no longer refers to the manager when
    // its destructor runs.
    s_manager = nullptr;
}

ArmatureDataManager::~ArmatureDataManager()
{
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    _configFileRecords.clear();
}

bool ArmatureDataManager::init()
{
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

// ---- [Registries] -------------------------------------------------------------------------------

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath)
{
    // The id is noted under its config file, with a record made if there is none, because removal
    // by file works from these lists alone. An id inserted without this note would outlive its
    // file.
    getConfigFileRecord(configFilePath).armatures.push_back(id);
    _armatureDatas.insert(id, armatureData);
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id)
{
    // makeConfigRecords passes this result on untested, and makeMovement copes with null when no
    // armature has the id.
    return _armatureDatas.at(id);
}

void ArmatureDataManager::removeArmatureData(const std::string& id)
{
    // The id stays listed in its config file's record; only the registry entry goes.
    _armatureDatas.erase(id);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath)
{
    getConfigFileRecord(configFilePath).animations.push_back(id);
    _animationDatas.insert(id, animationData);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id)
{
    return _animationDatas.at(id);
}

void ArmatureDataManager::removeAnimationData(const std::string& id)
{
    _animationDatas.erase(id);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath)
{
    getConfigFileRecord(configFilePath).textures.push_back(id);
    _textureDatas.insert(id, textureData);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id)
{
    return _textureDatas.at(id);
}

void ArmatureDataManager::removeTextureData(const std::string& id)
{
    _textureDatas.erase(id);
}

// ---- [Config files] -----------------------------------------------------------------------------

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    addConfigFileRecord(configFilePath);
    // One flag serves the whole manager, and each load call overwrites it. It is set before the
    // loader starts so that this load doesn't run with the choice of the previous one.
    _autoLoadSpriteFile = true;
    if (DataReaderHelper* loader = DataReaderHelper::getInstance())
        loader->loadFile(configFilePath);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath)
{
    addConfigFileRecord(configFilePath);
    _autoLoadSpriteFile = false;
    if (DataReaderHelper* loader = DataReaderHelper::getInstance())
        loader->loadFile(configFilePath);
    // The explicit sheet is noted under the config file like one the file names itself, so both
    // are unloaded the same way.
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, engine::Ref* target,
                                                   engine::SEL_SCHEDULE selector)
{
    addConfigFileRecord(configFilePath);
    _autoLoadSpriteFile = true;
    if (DataReaderHelper* loader = DataReaderHelper::getInstance())
        loader->loadFileAsync("", "", configFilePath, target, selector);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, engine::Ref* target,
                                                   engine::SEL_SCHEDULE selector)
{
    addConfigFileRecord(configFilePath);
    _autoLoadSpriteFile = false;
    if (DataReaderHelper* loader = DataReaderHelper::getInstance())
        loader->loadFileAsync(imagePath, plistPath, configFilePath, target, selector);
    // Only the config file goes to the worker. The sheet is added here on the calling thread,
    // without waiting for the load.
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    // Works on a copy, so the loops don't depend on the map entry staying unchanged until it is
    // erased below. For an unknown path the lookup makes an empty record, the loops do nothing and
    // the erase takes the record out again.
    const ConfigFileRecord record = getConfigFileRecord(configFilePath);
    for (const std::string& name : record.armatures)
        removeArmatureData(name);
    for (const std::string& name : record.animations)
        removeAnimationData(name);
    for (const std::string& name : record.textures)
        removeTextureData(name);
    if (SpriteFrameRegistry* registry = SpriteFrameRegistry::getInstance())
        for (const std::string& plist : record.plistFiles)
            registry->removeSpriteFrameFromFile(plist);
    // The record goes only after its lists have been worked through, and the loader is told last.
    _configFileRecords.erase(configFilePath);
    if (DataReaderHelper* loader = DataReaderHelper::getInstance())
        loader->removeConfigFile(configFilePath);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath)
{
    // Only the list's path is kept, since the registry removes a sheet by that path alone.
    getConfigFileRecord(configFilePath).plistFiles.push_back(plistPath);
    if (SpriteFrameRegistry* registry = SpriteFrameRegistry::getInstance())
        registry->addSpriteFrameFromFile(plistPath, imagePath);
}

const ConfigFileRecord* ArmatureDataManager::findConfigFileRecord(const std::string& configFilePath) const
{
    auto found = _configFileRecords.find(configFilePath);
    // The pointer leads into the map. It survives the adding of other records, but not
    // removeArmatureFileInfo for this path.
    return found == _configFileRecords.end() ? nullptr : &found->second;
}

void ArmatureDataManager::addConfigFileRecord(const std::string& configFilePath)
{
    // emplace does nothing when the path already has a record, so loading a file again keeps the
    // names noted before.
    _configFileRecords.emplace(configFilePath, ConfigFileRecord());
}

ConfigFileRecord& ArmatureDataManager::getConfigFileRecord(const std::string& configFilePath)
{
    // Makes an empty record for a new path, unlike findConfigFileRecord. References to
    // unordered_map elements stay valid when other paths are added.
    return _configFileRecords[configFilePath];
}

} // namespace studio
