// The file references of the scene readers that name a plain file (a sound, a particle system, a
// tile map, an armature, a model): written from an editor element's "FileData" child, and turned
// back into a name under the resource roots when a node is made.
#pragma once

#include <string>

#include "studio/readers/SceneFormat_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace studio {

// The last "FileData" child of `objectData` (null without one).
const tinyxml2::XMLElement* fileDataOf(const tinyxml2::XMLElement* objectData);
// A ResourceData of the child's "Path" and "Plist" with resource type 0 ("Type" is not read);
// empty strings without a child. Later attributes of one name win.
flatbuffers::Offset<csb::ResourceData> writePlainFileReference(const tinyxml2::XMLElement* fileData,
                                                               flatbuffers::FlatBufferBuilder* builder);
// The path text of a reference ("" without one).
std::string referencePath(const csb::ResourceData* resource);
// The file that a scene names, under the resource roots when it is there, else "": a name that
// is refused (absolute, or leading out of the roots) gets the reader's one line
// "<module>: <scene file>: <kind> <name> is refused: <reason>"; a missing file is silent.
std::string sceneFileNamed(const char* module, const char* kind, const std::string& name);
// Whether a name is refused as above (with its line); a name that is merely missing is not.
bool sceneNameRefused(const char* module, const char* kind, const std::string& name);

} // namespace studio
