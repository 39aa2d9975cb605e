// The old binary JSON tree as the editor-file readers take it from outside: any bytes, then a
// walk of whatever tree was accepted through every node operation.
#include "FuzzSupport.h"
#include "editor-support/studio/readers/BinaryJsonLoader.h"

namespace {

size_t walk(const studio::BinaryJsonLoader& loader, const studio::BinaryJsonNode* node)
{
    size_t seen =
        static_cast<size_t>(node->getType(&loader)) + node->getName(&loader)[0] + node->getValue(&loader)[0];
    const studio::BinaryJsonNode* children = node->getChildren(&loader);
    for (int i = 0; i < node->getChildCount(&loader); ++i)
        seen += walk(loader, children + i);
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    studio::BinaryJsonLoader loader;
    if (loader.readBuffer(data, size, "fuzz.csb")) {
        volatile size_t sink = walk(loader, loader.getRootNode());
        (void)sink;
    }
    return 0;
}
