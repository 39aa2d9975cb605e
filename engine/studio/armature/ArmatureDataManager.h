// The process-wide registry of armature data: armatures, animations and sub-textures by name, and
// for each config file what it brought (names and sprite sheets), so that the file can be
// unloaded as a whole. Games load config files through it, at once or on the loader's worker.
//
// Main thread only: the worker only parses, and the records are made and registered here on the
// main thread. A record replaced or removed is released; an armature that still shows it keeps it
// alive through its own reference.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

struct ConfigFileRecord {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

class ArmatureDataManager : public engine::Ref {
public:
    static ArmatureDataManager* getInstance();
    // Also destroys the sprite-frame registry and the loader (loads still queued are finished by
    // the worker and dropped undelivered) and forgets which config files were loaded.
    static void destroyInstance();

    virtual bool init();

    void addArmatureData(const std::string& id, ArmatureData* armatureData,
                         const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id);
    void removeArmatureData(const std::string& id);

    void addAnimationData(const std::string& id, AnimationData* animationData,
                          const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id);
    void removeAnimationData(const std::string& id);

    void addTextureData(const std::string& id, TextureData* textureData,
                        const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id);
    void removeTextureData(const std::string& id);

    // Loads a config file at once; the sprite sheets it names are loaded with it.
    void addArmatureFileInfo(const std::string& configFilePath);
    // Loads a config file at once with one explicit sheet; the sheets it names are not loaded.
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    // The same on the loader's worker; `selector` on `target` hears the batch's progress.
    void addArmatureFileInfoAsync(const std::string& configFilePath, engine::Ref* target,
                                  engine::SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, engine::Ref* target,
                                  engine::SEL_SCHEDULE selector);

    virtual void removeArmatureFileInfo(const std::string& configFilePath);

    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");

    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    const engine::Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }
    const engine::Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
    const engine::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }
    // What a config file brought, or null.
    const ConfigFileRecord* findConfigFileRecord(const std::string& configFilePath) const;

protected:
    ArmatureDataManager() = default;
    ~ArmatureDataManager() override;

private:
    void addConfigFileRecord(const std::string& configFilePath);
    ConfigFileRecord& getConfigFileRecord(const std::string& configFilePath);

    engine::Map<std::string, ArmatureData*> _armatureDatas;
    engine::Map<std::string, AnimationData*> _animationDatas;
    engine::Map<std::string, TextureData*> _textureDatas;
    bool _autoLoadSpriteFile = false;
    std::unordered_map<std::string, ConfigFileRecord> _configFileRecords;
};

} // namespace studio
