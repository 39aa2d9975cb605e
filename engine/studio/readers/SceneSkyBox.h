// The sky boxes of the 3D scene readers: six image references written from an editor element
// (left, right, up, down, forward, back), the brush made from them, and the brush of the last 3D
// scene node read, which cameras without a sky box of their own take as their background.
#pragma once

#include <array>

#include "studio/readers/SceneFormat_generated.h"

namespace engine {
class CameraBackgroundSkyBoxBrush;
}
namespace tinyxml2 {
class XMLElement;
}

namespace studio {

using SkyBoxImages = std::array<flatbuffers::Offset<csb::ResourceData>, 6>;
using SkyBoxReferences = std::array<const csb::ResourceData*, 6>;

// The six "LeftImage" ... "BackImage" children as image references (absent ones empty).
SkyBoxImages writeSkyBoxImages(const tinyxml2::XMLElement* objectData,
                               flatbuffers::FlatBufferBuilder* builder);
// "SkyBoxEnabled" is "True" and "SkyBoxValid" is "True" or absent.
bool skyBoxEnabledOf(const tinyxml2::XMLElement* objectData);
// A brush of the six image files when all of them are there, else null (autoreleased).
engine::CameraBackgroundSkyBoxBrush* skyBoxBrushOf(const SkyBoxReferences& images);

// The brush of the last 3D scene node read (retained while held), or null.
engine::CameraBackgroundSkyBoxBrush* sharedSkyBoxBrush();
void setSharedSkyBoxBrush(engine::CameraBackgroundSkyBoxBrush* brush);

} // namespace studio
