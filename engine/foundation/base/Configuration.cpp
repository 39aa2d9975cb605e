// engine::Configuration: the settings dictionary, the merge of configuration files and the GPU
// information the renderer recorded.
#include "foundation/base/Configuration.h"

#include <cstring>
#include <new>
#include <utility>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"

namespace engine {

namespace {

const char* const kConfigurationLoadedEvent = "config_file_loaded";

} // namespace

Configuration* Configuration::s_sharedConfiguration = nullptr;

Configuration* Configuration::getInstance()
{
    // After destroyInstance the slot is null again, so the next call makes a fresh object with the
    // default settings, and values set or merged earlier are not carried over.
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new (std::nothrow) Configuration();
        if (s_sharedConfiguration)
            s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    // The slot is cleared before the reference it held goes.
    RefPtr<Configuration>::adopt(std::exchange(s_sharedConfiguration, nullptr));
}

Configuration::Configuration()
{
    // Made once and dispatched again for every merge. The allocation may yield null, which
    // mergeConfigFile checks before dispatching.
    _loadedEvent = RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(kConfigurationLoadedEvent));
}

Configuration::~Configuration() = default;

bool Configuration::init()
{
    // Because these keys exist before any file is merged, a configuration file cannot replace
    // them; setValue can.
    _valueDict["engine.version"] = "engine-3.11.1";
    _valueDict["engine.compiled_with_profiler"] = false;
    _valueDict["engine.compiled_with_gl_state_cache"] = true;
    _valueDict["engine.build_type"] = "RELEASE";
    return true;
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    // This is a plain substring search, so a name that is the beginning of a longer extension name
    // also matches. The emptiness test makes the answer false until an extension string has been
    // recorded, even for an empty searchName.
    return !_gpu.extensions.empty() && std::strstr(_gpu.extensions.c_str(), searchName.c_str()) != nullptr;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    // find is used rather than operator[], which would insert missing keys. A temporary passed as
    // the default dies with the calling expression, so a reference to the result must not be kept
    // in that case.
    auto it = _valueDict.find(key);
    return it != _valueDict.end() ? it->second : defaultValue;
}

void Configuration::setValue(const std::string& key, const Value& value)
{
    // Only the dictionary changes here. The light and animation quality getters read separate int
    // fields, which take up a new value at the next successful merge.
    _valueDict[key] = value;
}

std::string Configuration::getInfo() const
{
    return Value(_valueDict).getDescription();
}

void Configuration::mergeConfigFile(const ValueMap& dict, const std::string& filename)
{
    // The file utilities have already logged a file they could not read or parse.
    if (dict.empty())
        return;

    auto metadata = dict.find("metadata");
    // This and the following checks all come before the first write to _valueDict, so a rejected
    // file leaves no partial merge. The type is tested before asValueMap reads the entry as a map.
    ENGINE_FAIL_IF(metadata == dict.end() || metadata->second.getType() != Value::Type::MAP, ,
                   "Configuration: %s: ignored: no \"metadata\" dictionary", filename.c_str());
    const ValueMap& metadataMap = metadata->second.asValueMap();
    auto format = metadataMap.find("format");
    ENGINE_FAIL_IF(format == metadataMap.end() || format->second.asInt() != 1, ,
                   "Configuration: %s: ignored: \"format\" is not 1", filename.c_str());
    auto data = dict.find("data");
    ENGINE_FAIL_IF(data == dict.end() || data->second.getType() != Value::Type::MAP, ,
                   "Configuration: %s: ignored: no \"data\" dictionary", filename.c_str());

    // Values already set (by init, the driver, setValue or an earlier file) win.
    for (const auto& entry : data->second.asValueMap())
        _valueDict.emplace(entry.first, entry.second);

    // Pairs each key with the field that its getter returns. The loop below syncs them both ways:
    // a value in the dictionary goes to the field, and a missing key receives the field's current
    // value. If a first file sets max_dir_light_in_shader to 4, the field becomes 4; a second file
    // with 8 changes nothing, since the key already exists.
    struct LightSetting {
        const char* key;
        int* field;
    } settings[] = {
        {"engine.3d.max_dir_light_in_shader", &_maxDirLightInShader},
        {"engine.3d.max_point_light_in_shader", &_maxPointLightInShader},
        {"engine.3d.max_spot_light_in_shader", &_maxSpotLightInShader},
        {"engine.3d.animate_quality", &_animate3DQuality},
    };
    for (const LightSetting& setting : settings) {
        auto it = _valueDict.find(setting.key);
        if (it != _valueDict.end())
            *setting.field = it->second.asInt();
        else
            _valueDict[setting.key] = *setting.field;
    }

    // Dispatched last, so listeners see both the merged dictionary and the updated fields. Asking
    // for the dispatcher may start the engine when no services are installed.
    if (_loadedEvent) {
        if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
            dispatcher->dispatchEvent(_loadedEvent);
    }
}

} // namespace engine
