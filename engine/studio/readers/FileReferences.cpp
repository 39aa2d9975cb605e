// Writing a plain file reference from an editor element and resolving it under the resource roots.
#include "studio/readers/FileReferences.h"

#include <tinyxml2.h>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Carries a file name from an editor element into a scene buffer and back out again. While
// converting, the child element that was found goes to the writer, which stores its two names
// unchanged; the stored path is read back and resolved later, when a node is made. Resolving and
// refusing both ask SceneFileScope for the current scene file, so call them while the scope of the
// scene being read is in force.
const tinyxml2::XMLElement* fileDataOf(const tinyxml2::XMLElement* objectData)
{
    const tinyxml2::XMLElement* found = nullptr;
    for (const tinyxml2::XMLElement* child = objectData ? objectData->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "FileData"))
            found = child;
    return found;
}

flatbuffers::Offset<csb::ResourceData> writePlainFileReference(const tinyxml2::XMLElement* fileData,
                                                               flatbuffers::FlatBufferBuilder* builder)
{
    std::string path, plist;
    for (const tinyxml2::XMLAttribute* attribute = fileData ? fileData->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "Path"))
            path = attribute->Value();
        else if (csdNamed(attribute->Name(), "Plist"))
            plist = attribute->Value();
    }
    // Both strings are finished before the table is begun, because a FlatBuffers builder can't
    // write a string while a table is open.
    auto pathText = builder->CreateString(path);
    auto plistText = builder->CreateString(plist);
    return csb::CreateResourceData(*builder, pathText, plistText, 0);
}

std::string referencePath(const csb::ResourceData* resource)
{
    return resource && resource->path() ? resource->path()->str() : std::string();
}

std::string sceneFileNamed(const char* module, const char* kind, const std::string& name)
{
    return resolveSceneFile(module, kind, name, SceneFileScope::current());
}

bool sceneNameRefused(const char* module, const char* kind, const std::string& name)
{
    // An empty name means that no file was given, which is neither refused nor logged.
    if (name.empty())
        return false;
    std::string why;
    if (!engine::FileUtils::getInstance()->resolveNameFromData(std::string(), name, &why).empty())
        return false;
    engine::log("%s: %s: %s %s is refused: %s", module, SceneFileScope::current().c_str(), kind, name.c_str(),
                why.c_str());
    return true;
}

} // namespace studio
