# The editor components: here the per-node extension data of scene files.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ComExtensionData",
            "native": "studio::ComExtensionData",
            "header": "editor-support/studio/components/ComExtensionData.h",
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
