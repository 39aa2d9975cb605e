# The simple audio engine as cc.AudioEngine, and the registration of cc.ComponentJS (its natives belong to the
# script runtime). Format: tools/bindgen/README.md. Functions are listed in registration order. The music
# functions drop "Background" from the engine members' names; the natives keep them.
{
    "classes": [
        {
            "script": "AudioEngine",
            "native": "engine::simpleaudio::SimpleAudioEngine",
            "header": "audio/SimpleAudioEngine.h",
            "constructor": "silent",
            "is_ref": False,
            "sample": "cc.AudioEngine.getInstance()",
            "functions": [
                {"script": "preloadMusic", "native": "preloadBackgroundMusic", "args": ["string filePath"],
                 "call": "{self}->preloadBackgroundMusic({0}.c_str())"},
                # The flag is passed on; the music stops either way.
                {"script": "stopMusic", "native": "stopBackgroundMusic", "args": ["bool releaseData = false"],
                 "call": "stopBackgroundMusic"},
                {"script": "stopAllEffects"},
                {"script": "getMusicVolume", "native": "getBackgroundMusicVolume",
                 "call": "getBackgroundMusicVolume",
                 "result": "float"},
                {"script": "resumeMusic", "native": "resumeBackgroundMusic", "call": "resumeBackgroundMusic"},
                {"script": "setMusicVolume", "native": "setBackgroundMusicVolume", "args": ["float volume"],
                 "call": "setBackgroundMusicVolume"},
                {"script": "preloadEffect", "native": "preloadEffect", "args": ["string filePath"],
                 "call": "{self}->preloadEffect({0}.c_str())"},
                {"script": "isMusicPlaying", "native": "isBackgroundMusicPlaying",
                 "call": "isBackgroundMusicPlaying",
                 "result": "bool"},
                {"script": "getEffectsVolume", "result": "float"},
                {"script": "willPlayMusic", "native": "willPlayBackgroundMusic",
                 "call": "willPlayBackgroundMusic",
                 "result": "bool"},
                {"script": "pauseEffect", "args": ["uint soundId"]},
                {"script": "playEffect", "native": "playEffect", "result": "uint",
                 "args": ["string filePath", "bool loop = false", "float pitch = 1.0f", "float pan = 0.0f",
                          "float gain = 1.0f"],
                 "call": "{self}->playEffect({0}.c_str(), {1}, {2}, {3}, {4})"},
                {"script": "rewindMusic", "native": "rewindBackgroundMusic", "call": "rewindBackgroundMusic"},
                {"script": "playMusic", "native": "playBackgroundMusic", "args": ["string filePath",
                                                                                  "bool loop = false"],
                 "call": "{self}->playBackgroundMusic({0}.c_str(), {1})"},
                {"script": "resumeAllEffects"},
                {"script": "setEffectsVolume", "args": ["float volume"]},
                {"script": "stopEffect", "args": ["uint soundId"]},
                {"script": "pauseMusic", "native": "pauseBackgroundMusic", "call": "pauseBackgroundMusic"},
                {"script": "pauseAllEffects"},
                {"script": "unloadEffect", "native": "unloadEffect", "args": ["string filePath"],
                 "call": "{self}->unloadEffect({0}.c_str())"},
                {"script": "resumeEffect", "args": ["uint soundId"]},
            ],
            "static_functions": [
                # The engine deletes the shared object: its script object must not keep pointing at it.
                {"script": "end",
                 "call": "jsb_remove_native_object(cx, "
                         "engine::simpleaudio::SimpleAudioEngine::getInstance()), "
                         "engine::simpleaudio::SimpleAudioEngine::end()"},
                {"script": "getInstance", "result": "object engine::simpleaudio::SimpleAudioEngine"},
            ],
        },
        {
            "script": "ComponentJS",
            "native": "engine::ComponentJS",
            "header": "scripting/js-bindings/manual/engine/ComponentJS.h",
            "parent": "engine::Component",
            "constructor": "silent",
            "functions": [
                {"script": "getScriptObject", "manual": "js_engine_ComponentJS_getScriptObject", "arity": 0},
                {"script": "ctor", "manual": "js_engine_ComponentJS_ctor", "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_ComponentJS_create",
                 "arity": 1, "property": "readonly"},
            ],
        },
    ],
}
