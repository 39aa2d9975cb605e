// engine::Configuration: the singleton that records what the GL driver can do and holds the
// engine's settings as a dictionary of Values. The director gathers the GPU information once a GL
// context is current and reads its start-up settings here; a game may merge a configuration file
// ("metadata" with "format" 1 and a "data" dictionary) into it at start-up. Main thread only.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"

namespace engine {

class EventCustom;

class Configuration : public Ref {
public:
    // Made and initialised on first use; null only when that allocation failed.
    static Configuration* getInstance();
    static void destroyInstance();

    ~Configuration() override;

    bool init();

    // Queries the driver's strings, limits and extensions. Needs a current GL context.
    void gatherGPUInfo();
    // True when the driver's extension string (remembered by gatherGPUInfo) contains `searchName`.
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxModelviewStackDepth() const { return _maxModelviewStackDepth; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // ETC1 and S3TC textures are never used on this platform, whatever the driver reports.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return false; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    bool supportsOESDepth24() const { return _supportsOESDepth24; }
    bool supportsOESPackedDepthStencil() const { return _supportsOESPackedDepthStencil; }
    int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }
    int getAnimate3DQuality() const { return _animate3DQuality; }

    // The stored value, or `defaultValue` itself when the key is missing: the reference is valid
    // until the key is set again or, for the default, as long as the caller keeps it.
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value);

    // The whole dictionary as Value::getDescription renders a map.
    std::string getInfo() const;

    // Merges a configuration file: keys already present keep their values. A file that is not a
    // dictionary with "metadata" "format" 1 and a "data" dictionary changes nothing (one log
    // line). Dispatches "config_file_loaded" after a merge.
    void loadConfigFile(const std::string& filename);

private:
    Configuration();

    int _maxTextureSize = 0;
    int _maxModelviewStackDepth = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    bool _supportsOESDepth24 = false;
    bool _supportsOESPackedDepthStencil = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    // Owned by the GL driver; valid while the context lives.
    const char* _glExtensions = nullptr;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    int _animate3DQuality = 1;
    ValueMap _valueDict;
    EventCustom* _loadedEvent = nullptr;

    static Configuration* s_sharedConfiguration;
};

} // namespace engine
