# cc.Image, decoded pixel data. Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "Image",
            "native": "engine::Image",
            "header": "platform/Image.h",
            "functions": [
                {"script": "initWithImageFile", "args": ["string path"], "result": "bool"},
                {"script": "saveToFile", "args": ["string filename", "bool isToRGB = true"], "result": "bool"},
                {"script": "getWidth", "result": "int"},
                {"script": "getHeight", "result": "int"},
                {"script": "getBitPerPixel", "result": "int"},
                {"script": "getDataLen", "result": "ssize"},
                {"script": "hasAlpha", "result": "bool"},
                {"script": "hasPremultipliedAlpha", "result": "bool"},
                {"script": "isCompressed", "result": "bool"},
                {"script": "getFileType", "result": "enum"},
                {"script": "getRenderFormat", "result": "enum"},
                {"script": "getNumberOfMipmaps", "result": "int"},
                {"script": "getFilePath", "result": "string"},
                {"script": "getData", "call": None, "result": "null"},
                {"script": "getMipmaps", "call": None, "result": "null"},
                {"script": "initWithRawData", "result": "bool",
                 "args": ["raw const unsigned char* data", "ssize dataLen", "int width", "int height",
                          "int bitsPerComponent", "bool preMulti = false"]},
            ],
            "static_functions": [
                {"script": "setPVRImagesHavePremultipliedAlpha", "args": ["bool haveAlphaPremultiplied"]},
            ],
        },
    ],
}
