// engine::Configuration: the singleton that records what the GL driver can do and holds the
// engine's settings as a dictionary of Values. The renderer's probe (renderer/GPUInfo.h) fills in
// the GPU information once a GL context is current, and the director reads its start-up settings
// here; a game may merge a configuration file ("metadata" with "format" 1 and a "data" dictionary,
// read by platform/ConfigurationFile.h) into it at start-up. Main thread only.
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

    // What the GL driver reported: its limits, its extension string and what that string offers.
    struct GPUInfo {
        int maxTextureSize = 0;
        int maxTextureUnits = 0;
        int maxSamplesAllowed = 0;
        bool supportsPVRTC = false;
        bool supportsETC1 = false;
        bool supportsS3TC = false;
        bool supportsATITC = false;
        bool supportsNPOT = false;
        bool supportsBGRA8888 = false;
        bool supportsDiscardFramebuffer = false;
        bool supportsShareableVAO = false;
        bool supportsOESDepth24 = false;
        bool supportsOESPackedDepthStencil = false;
        // 32-bit element indices: GL_OES_element_index_uint, or in core from GL ES 3 and desktop GL.
        bool supportsElementIndexUint = false;
        std::string extensions;
    };
    // Records the probe's findings; the probe writes the matching "gl." keys itself.
    void setGPUInfo(const GPUInfo& info) { _gpu = info; }
    // True when the driver's extension string (recorded by setGPUInfo) contains `searchName`.
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return _gpu.maxTextureSize; }
    int getMaxModelviewStackDepth() const { return _maxModelviewStackDepth; }
    int getMaxTextureUnits() const { return _gpu.maxTextureUnits; }
    bool supportsNPOT() const { return _gpu.supportsNPOT; }
    bool supportsPVRTC() const { return _gpu.supportsPVRTC; }
    // ETC1 and S3TC textures are never used on this platform, whatever the driver reports.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return false; }
    bool supportsATITC() const { return _gpu.supportsATITC; }
    bool supportsBGRA8888() const { return _gpu.supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _gpu.supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _gpu.supportsShareableVAO; }
    bool supportsOESDepth24() const { return _gpu.supportsOESDepth24; }
    bool supportsOESPackedDepthStencil() const { return _gpu.supportsOESPackedDepthStencil; }
    bool supportsElementIndexUint() const { return _gpu.supportsElementIndexUint; }
    const GPUInfo& getGPUInfo() const { return _gpu; }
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

    // Merges the dictionary of the configuration file `filename` (as platform/ConfigurationFile.h
    // reads it; empty when the file could not be read): keys already present keep their values. A
    // dictionary without "metadata" "format" 1 and a "data" dictionary changes nothing (one log
    // line naming `filename`). Dispatches "config_file_loaded" after a merge.
    void mergeConfigFile(const ValueMap& dict, const std::string& filename);

private:
    Configuration();

    GPUInfo _gpu;
    int _maxModelviewStackDepth = 0;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    int _animate3DQuality = 1;
    ValueMap _valueDict;
    RefPtr<EventCustom> _loadedEvent;

    static Configuration* s_sharedConfiguration;
};

} // namespace engine
