# cc.FileUtils: the engine's file-system singleton, reached through getInstance.
# Format: tools/bindgen/README.md.
{
    "classes": [
        # The search-path and resolution-order getters and setters are hand-written: they report the
        # string-array conversion's own errors. The property-list writers refuse a value they could
        # only write in part.
        {
            "script": "FileUtils",
            "native": "engine::FileUtils",
            "header": "platform/FileUtils.h",
            "constructor": "silent",
            "is_ref": False,
            "sample": "cc.FileUtils.getInstance()",
            "functions": [
                {"script": "fullPathForFilename", "args": ["string filename"], "result": "string"},
                {"script": "getStringFromFile", "args": ["string filename"], "result": "string"},
                {"script": "removeFile", "args": ["string filepath"], "result": "bool"},
                {"script": "isAbsolutePath", "args": ["string path"], "result": "bool"},
                {"script": "renameFile", "arity": 2, "result": "bool", "forms": [
                    {"args": ["string path", "string oldname", "string name"]},
                    {"args": ["string oldfullpath", "string newfullpath"]},
                ]},
                {"script": "loadFilenameLookup", "call": "loadFilenameLookupDictionaryFromFile",
                 "args": ["string filename"]},
                {"script": "isPopupNotify", "result": "bool"},
                {"script": "getValueVectorFromFile", "args": ["string filename"], "result": "ValueVector"},
                {"script": "writeToFile", "manual": "js_engine_CCFileUtils_writeToFile", "arity": 2},
                {"script": "getValueMapFromFile", "args": ["string filename"], "result": "ValueMap"},
                {"script": "getFileSize", "args": ["string filepath"], "result": "long"},
                # The engine reads filesize bytes: more than the converted text holds is refused.
                {"script": "getValueMapFromData", "args": ["string filedata", "int filesize"],
                 "check": "{1} >= 0 && static_cast<size_t>({1}) <= {0}.size()",
                 "call": "{self}->getValueMapFromData({0}.data(), {1})", "result": "ValueMap"},
                {"script": "removeDirectory", "args": ["string dirPath"], "result": "bool"},
                {"script": "writeStringToFile", "args": ["string dataStr", "string fullPath"], "result": "bool"},
                {"script": "addSearchResolutionsOrder", "args": ["string order", "bool front = false"]},
                {"script": "addSearchPath", "args": ["string path", "bool front = false"]},
                {"script": "writeValueVectorToFile", "manual": "js_engine_CCFileUtils_writeValueVectorToFile",
                 "arity": 2},
                {"script": "isFileExist", "args": ["string filename"], "result": "bool"},
                {"script": "purgeCachedEntries"},
                {"script": "fullPathFromRelativeFile", "args": ["string filename", "string relativeFile"],
                 "result": "string"},
                {"script": "getSuitableFOpen", "args": ["string filenameUtf8"], "result": "string"},
                {"script": "writeValueMapToFile", "manual": "js_engine_CCFileUtils_writeValueMapToFile", "arity": 2},
                {"script": "getFileExtension", "args": ["string filePath"], "result": "string"},
                {"script": "setWritablePath", "args": ["string writablePath"]},
                {"script": "setPopupNotify", "args": ["bool notify"]},
                {"script": "isDirectoryExist", "args": ["string dirPath"], "result": "bool"},
                {"script": "setDefaultResourceRootPath", "args": ["string path"]},
                {"script": "createDirectory", "args": ["string dirPath"], "result": "bool"},
                {"script": "getWritablePath", "result": "string"},
                {"script": "setSearchResolutionsOrder", "manual": "js_engine_CCFileUtils_setSearchResolutionsOrder",
                 "arity": 1, "property": "hidden"},
                {"script": "setSearchPaths", "manual": "js_engine_CCFileUtils_setSearchPaths",
                 "arity": 1, "property": "hidden"},
                {"script": "getSearchPaths", "manual": "js_engine_CCFileUtils_getSearchPaths",
                 "arity": 0, "property": "hidden"},
                {"script": "getSearchResolutionsOrder", "manual": "js_engine_CCFileUtils_getSearchResolutionsOrder",
                 "arity": 0, "property": "hidden"},
                {"script": "createDictionaryWithContentsOfFile", "manual": "js_engine_FileUtils_createDictionaryWithContentsOfFile",
                 "arity": 1},
                {"script": "getDataFromFile", "manual": "js_engine_CCFileUtils_getDataFromFile", "arity": 1},
                {"script": "writeDataToFile", "manual": "js_engine_CCFileUtils_writeDataToFile", "arity": 2},
            ],
            "static_functions": [
                {"script": "getInstance", "result": "object FileUtils"},
                # The engine destroys the current singleton first: it cannot be its own delegate, and its
                # script object goes with it.
                {"script": "setDelegate", "args": ["object FileUtils delegate"],
                 "check": "{0} != engine::FileUtils::getInstance()",
                 "call": "(jsb_remove_native_object(cx, engine::FileUtils::getInstance()), "
                         "engine::FileUtils::setDelegate({0}))"},
            ],
        },
    ],
}
