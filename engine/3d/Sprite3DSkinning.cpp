/*
 * Holds the single table of skinning functions, all null until install copies another over it.
 */
#include "3d/Sprite3DSkinning.h"

namespace engine {

namespace {
Sprite3DSkinning s_skinning;
}

void Sprite3DSkinning::install(const Sprite3DSkinning& functions)
{
    s_skinning = functions;
}

const Sprite3DSkinning& Sprite3DSkinning::installed()
{
    return s_skinning;
}

} // namespace engine
