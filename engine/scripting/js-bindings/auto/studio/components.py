# The editor components: attributes, audio, the controller with its input switches, the render
# component and the per-node extension data of scene files.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ComAudio",
            "native": "studio::ComAudio",
            "header": "studio/components/ComAudio.h",
            "parent": "engine::Component",
            "functions": [
                {"script": "stopAllEffects"},
                {"script": "getEffectsVolume", "result": "float"},
                {"script": "stopEffect", "args": ["uint soundId"]},
                {"script": "getBackgroundMusicVolume", "result": "float"},
                {"script": "willPlayBackgroundMusic", "result": "bool"},
                {"script": "setBackgroundMusicVolume", "args": ["float volume"]},
                {"script": "end"},
                {"script": "start"},
                {"script": "stopBackgroundMusic", "forms": [
                    {"args": []},
                    {"args": ["bool releaseData"]},
                ]},
                {"script": "pauseBackgroundMusic"},
                {"script": "isBackgroundMusicPlaying", "result": "bool"},
                {"script": "isLoop", "result": "bool"},
                {"script": "resumeAllEffects"},
                {"script": "pauseAllEffects"},
                {"script": "preloadBackgroundMusic", "args": ["cstring path"]},
                # No file plays the component's own, with its own loop flag.
                {"script": "playBackgroundMusic", "forms": [
                    {"args": []},
                    {"args": ["cstring path"]},
                    {"args": ["cstring path", "bool loop"]},
                ]},
                {"script": "stop"},
                {"script": "playEffect", "result": "uint", "forms": [
                    {"args": []},
                    {"args": ["cstring path"]},
                    {"args": ["cstring path", "bool loop"]},
                ]},
                {"script": "preloadEffect", "args": ["cstring path"]},
                {"script": "setLoop", "args": ["bool loop"]},
                {"script": "unloadEffect", "args": ["cstring path"]},
                {"script": "rewindBackgroundMusic"},
                {"script": "pauseEffect", "args": ["uint soundId"]},
                {"script": "resumeBackgroundMusic"},
                {"script": "setFile", "args": ["cstring path"]},
                {"script": "setEffectsVolume", "args": ["float volume"]},
                {"script": "getFile", "result": "cstring"},
                {"script": "resumeEffect", "args": ["uint soundId"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ComAudio"},
            ],
        },
        {
            "script": "InputDelegate",
            "native": "studio::InputDelegate",
            "header": "studio/components/InputDelegate.h",
            "constructor": "silent",
            "is_ref": False,
            # No native makes a delegate of its own; a controller is one.
            "sample": "ccs.ComController.create()",
            "functions": [
                {"script": "isAccelerometerEnabled", "result": "bool"},
                {"script": "setKeypadEnabled", "args": ["bool enabled"]},
                {"script": "getTouchMode", "result": "int"},
                {"script": "setAccelerometerEnabled", "args": ["bool enabled"]},
                {"script": "isKeypadEnabled", "result": "bool"},
                {"script": "isTouchEnabled", "result": "bool"},
                {"script": "setTouchPriority", "args": ["int priority"]},
                {"script": "getTouchPriority", "result": "int"},
                {"script": "setTouchEnabled", "args": ["bool enabled"]},
                {"script": "setTouchMode", "args": ["int mode"]},
            ],
        },
        {
            "script": "ComController",
            "native": "studio::ComController",
            "header": "studio/components/ComController.h",
            "parent": "engine::Component",
            "extend": True,
            "static_functions": [
                {"script": "create", "result": "new object ComController"},
            ],
        },
        {
            "script": "ComRender",
            "native": "studio::ComRender",
            "header": ["studio/components/ComRender.h", "scene/Node.h"],
            "parent": "engine::Component",
            "constructor_forms": [
                {"args": []},
                {"args": ["object engine::Node node", "cstring comName"]},
            ],
            "sample": "new ccs.ComRender()",
            "functions": [
                {"script": "setNode", "args": ["object engine::Node node"]},
                {"script": "getNode", "result": "object engine::Node"},
            ],
            "static_functions": [
                {"script": "create", "result": "object ComRender", "forms": [
                    {"args": []},
                    {"args": ["object engine::Node node", "cstring comName"]},
                ]},
            ],
        },
        {
            "script": "ComAttribute",
            "native": "studio::ComAttribute",
            "header": "studio/components/ComAttribute.h",
            "parent": "engine::Component",
            "functions": [
                {"script": "getFloat", "args": ["string key", "float def = 0.0f"], "result": "float"},
                {"script": "getBool", "args": ["string key", "bool def = false"], "result": "bool"},
                {"script": "getString", "args": ["string key", "string def = std::string()"], "result": "string"},
                {"script": "setFloat", "args": ["string key", "float value"]},
                {"script": "setString", "args": ["string key", "string value"]},
                {"script": "setInt", "args": ["string key", "int value"]},
                {"script": "parse", "args": ["string jsonFile"], "result": "bool"},
                {"script": "getInt", "args": ["string key", "int def = 0"], "result": "int"},
                {"script": "setBool", "args": ["string key", "bool value"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ComAttribute"},
            ],
        },
        {
            "script": "ComExtensionData",
            "native": "studio::ComExtensionData",
            "header": "studio/components/ComExtensionData.h",
            "parent": "engine::Component",
            "functions": [
                {"script": "setActionTag", "args": ["int actionTag"]},
                {"script": "getCustomProperty", "result": "string"},
                {"script": "getActionTag", "result": "int"},
                {"script": "setCustomProperty", "args": ["string customProperty"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ComExtensionData"},
            ],
        },
    ],
}
