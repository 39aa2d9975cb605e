// Node files as the node-file loader reads them: any bytes as a .csb buffer and, from the same
// input, as a JSON node file. The probe walks the whole tree the loader gave, so that a node left
// half made is touched. The files that scenes nest and the images they name are the fixtures'.
#include "FuzzSupport.h"
#include "foundation/base/Data.h"
#include "scene/Node.h"
#include "studio/readers/CSLoader.h"

namespace {

// Also stops the timelines of nested scenes, which the action manager would keep running.
size_t countNodes(engine::Node* node, int depth)
{
    size_t count = 1;
    node->stopAllActions();
    if (depth < 4096)
        for (engine::Node* child : node->getChildren())
            count += countNodes(child, depth + 1);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("studio/nested.csb", "nested.csb");
    fuzz::copyFixture("particles/gravity.plist", "gravity.plist");
    fuzz::copyFixture("particles/dot.png", "dot.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::CSLoader* loader = engine::CSLoader::getInstance();
    engine::Data bytes;
    bytes.copy(data, static_cast<int>(size));
    if (engine::Node* root = engine::CSLoader::createNode(bytes))
        (void)countNodes(root, 0);
    const std::string json = fuzz::writeScratchFile("input.json", data, size);
    if (engine::Node* root = loader->createNodeFromJson(json))
        (void)countNodes(root, 0);
    engine::CSLoader::destroyInstance();
    fuzz::endInput();
    return 0;
}
