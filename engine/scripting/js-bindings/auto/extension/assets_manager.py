# The hot update: cc.AssetsManager, cc.Manifest, the manager's event cc.EventAssetsManager and its
# listener cc.EventListenerAssetsManager. The listener's init and create take a script function and
# are hand-written (manual/extension/). The manager writes every asset and both manifests under its
# storage folder, so a script's folder must lie under the writable folder, and it puts its manifests'
# folders in front of the search paths, so a script's manifest must lie where scripts may read and
# those folders pass the sandbox's search-path test (ScriptFileSandbox).
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::extension::EventAssetsManagerEx::EventCode": [
            "LOCAL_MANIFEST_MISSING", "MANIFEST_DOWNLOAD_ERROR", "MANIFEST_PARSE_ERROR", "UPDATE_FOUND",
            "ALREADY_CURRENT", "PROGRESS", "ASSET_DOWNLOADED", "ASSET_ERROR", "UPDATE_DONE",
            "UPDATE_INCOMPLETE", "UNPACK_ERROR",
        ],
    },
    "classes": [
        {
            "script": "AssetsManager",
            "native": "engine::extension::AssetsManagerEx",
            "header": ["assets-manager/AssetsManagerEx.h", "platform/FileUtils.h",
                       "scripting/js-bindings/manual/jsb_file_sandbox.h"],
            "constructor_args": ["string manifestUrl", "string storagePath"],
            "constructor_check": "ScriptFileSandbox::mayRead(engine::FileUtils::getInstance(), {0}, \"AssetsManager\") && "
                                 "ScriptFileSandbox::mayWrite(engine::FileUtils::getInstance(), {1}, \"AssetsManager\")",
            "constructor_call": "{0}, {1}, ScriptFileSandbox::searchPathTest(\"AssetsManager\")",
            "functions": [
                {"script": "getState", "result": "int"},
                {"script": "checkUpdate"},
                {"script": "getStoragePath", "result": "string"},
                {"script": "update"},
                {"script": "getLocalManifest", "result": "object Manifest"},
                {"script": "getRemoteManifest", "result": "object Manifest"},
                {"script": "downloadFailedAssets"},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
            ],
            "static_functions": [
                {"script": "create", "args": ["string manifestUrl", "string storagePath"],
                 "check": "ScriptFileSandbox::mayRead(engine::FileUtils::getInstance(), {0}, \"AssetsManager.create\") && "
                          "ScriptFileSandbox::mayWrite(engine::FileUtils::getInstance(), {1}, \"AssetsManager.create\")",
                 "call": "engine::extension::AssetsManagerEx::create({0}, {1}, ScriptFileSandbox::searchPathTest(\"AssetsManager.create\"))",
                 "result": "new object AssetsManagerEx"},
            ],
        },
        {
            "script": "Manifest",
            "native": "engine::extension::Manifest",
            "header": "assets-manager/Manifest.h",
            # Manifests reach scripts from their manager only; the refusal is catchable.
            "constructor": "silent",
            "functions": [
                {"script": "getManifestFileUrl", "result": "string"},
                {"script": "isVersionLoaded", "result": "bool"},
                {"script": "isLoaded", "result": "bool"},
                {"script": "getPackageUrl", "result": "string"},
                {"script": "getVersion", "result": "string"},
                {"script": "getVersionFileUrl", "result": "string"},
                {"script": "getSearchPaths", "result": "string_vector"},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
            ],
        },
        {
            "script": "EventAssetsManager",
            "native": "engine::extension::EventAssetsManagerEx",
            "header": "assets-manager/EventAssetsManagerEx.h",
            "parent": "engine::EventCustom",
            "constructor_args": ["string eventName", "object AssetsManagerEx manager",
                                 "enum engine::extension::EventAssetsManagerEx::EventCode code"],
            "sample": "new cc.EventAssetsManager('sample', null, 0)",
            "functions": [
                {"script": "getAssetsManagerEx", "result": "object AssetsManagerEx"},
                {"script": "getAssetId", "result": "string"},
                {"script": "getCURLECode", "result": "int"},
                {"script": "getMessage", "result": "string"},
                {"script": "getCURLMCode", "result": "int"},
                {"script": "getPercentByFile", "result": "float"},
                {"script": "getEventCode", "result": "int"},
                {"script": "getPercent", "result": "float"},
            ],
        },
        {
            "script": "EventListenerAssetsManager",
            "native": "engine::extension::EventListenerAssetsManagerEx",
            "header": "assets-manager/EventListenerAssetsManagerEx.h",
            "parent": "engine::EventListenerCustom",
            "functions": [
                {"script": "init", "manual": "js_engine_extension_EventListenerAssetsManagerEx_init", "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_extension_EventListenerAssetsManagerEx_create",
                 "arity": 2, "property": "readonly"},
            ],
        },
    ],
}
