#include "editor-support/studio/readers/CSLoader.h"

namespace engine {

// JSON node files are not read yet: no node.
Node* CSLoader::createNodeFromJson(const std::string& filename)
{
    (void)filename;
    return nullptr;
}

} // namespace engine
