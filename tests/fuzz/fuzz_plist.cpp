// Property lists (XML and binary) as FileUtils reads them, and the XML writer on what was read:
// whatever the reader accepted must be written and read back again.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/FileUtils.h"
#include "platform/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::ValueMap fromData =
        files->getValueMapFromData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    (void)fromData;

    engine::Value root;
    std::string error;
    if (engine::plist::read(reinterpret_cast<const char*>(data), size, root, error)) {
        std::string xml;
        bool written = false;
        if (root.getType() == engine::Value::Type::MAP)
            written = engine::plist::writeXml(root.asValueMap(), xml, error);
        else if (root.getType() == engine::Value::Type::VECTOR)
            written = engine::plist::writeXml(root.asValueVector(), xml, error);
        if (written) {
            engine::Value again;
            if (!engine::plist::read(xml.data(), xml.size(), again, error)) {
                std::fprintf(stderr, "the writer's own output does not read back: %s\n", error.c_str());
                std::abort();
            }
        }
    }

    // The file path as games use it: a sprite sheet or a settings file.
    fuzz::writeScratchFile("input.plist", data, size);
    engine::ValueMap map = files->getValueMapFromFile("input.plist");
    engine::ValueVector vector = files->getValueVectorFromFile("input.plist");
    (void)map;
    (void)vector;
    fuzz::endInput();
    return 0;
}
