# jsb.AudioProfile and jsb.AudioEngine. A profile made by a script belongs to its script object
# (the finalizer deletes it); the engine's own profiles (getProfile, getDefaultProfile) are only
# bound, never deleted through their script objects.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "AudioProfile",
            "native": "engine::experimental::AudioProfile",
            "header": "audio/AudioEngine.h",
            "is_ref": False,
            "constructor": "weak",
            "field_natives": "module",
            "fields": [
                {"script": "name", "kind": "string"},
                {"script": "maxInstances", "kind": "uint"},
                {"script": "minDelay", "kind": "double"},
            ],
        },
        {
            "script": "AudioEngine",
            "native": "engine::experimental::AudioEngine",
            "header": "audio/AudioEngine.h",
            "is_ref": False,
            # Static functions only; the refusal is catchable.
            "constructor": "silent",
            "static_functions": [
                {"script": "lazyInit", "result": "bool"},
                {"script": "setCurrentTime", "args": ["int audioID", "float time"], "result": "bool"},
                {"script": "getVolume", "args": ["int audioID"], "result": "float"},
                {"script": "uncache", "args": ["string filePath"]},
                {"script": "resumeAll"},
                {"script": "stopAll"},
                {"script": "pause", "args": ["int audioID"]},
                {"script": "end"},
                {"script": "getMaxAudioInstance", "result": "int"},
                {"script": "getCurrentTime", "args": ["int audioID"], "result": "float"},
                {"script": "setMaxAudioInstance", "args": ["int maxInstances"], "result": "bool"},
                {"script": "isLoop", "args": ["int audioID"], "result": "bool"},
                {"script": "pauseAll"},
                {"script": "uncacheAll"},
                {"script": "setVolume", "args": ["int audioID", "float volume"]},
                # A second argument that is no function preloads without a callback.
                {"script": "preload", "forms": [
                    {"args": ["string filePath"]},
                    {"args": ["string filePath", "function callback(bool ok)"]},
                ]},
                {"script": "play2d", "args": ["string filePath", "bool loop = false", "float volume = 1.0f",
                                              "object AudioProfile profile = nullptr"],
                 "result": "int"},
                {"script": "getState", "args": ["int audioID"], "result": "int"},
                {"script": "resume", "args": ["int audioID"]},
                {"script": "stop", "args": ["int audioID"]},
                {"script": "getDuration", "args": ["int audioID"], "result": "float"},
                {"script": "setLoop", "args": ["int audioID", "bool loop"]},
                {"script": "getDefaultProfile", "result": "object AudioProfile"},
                # Any value that is no function clears the id's callback.
                {"script": "setFinishCallback",
                 "args": ["int audioID", "function callback(int audioID, string filePath)"]},
                # A number converts as a string first: getProfile(3) asks for the profile named "3".
                {"script": "getProfile", "result": "object AudioProfile", "forms": [
                    {"args": ["string profileName"]},
                    {"args": ["int audioID"]},
                ]},
            ],
        },
    ],
}
