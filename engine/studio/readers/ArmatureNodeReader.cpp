// studio::ArmatureNodeReader: the options table written from an editor element and the armature
// built from it.
#include "studio/readers/ArmatureNodeReader.h"

#include <algorithm>

#include "platform/FileUtils.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Converts in two directions: buildOptions writes an editor element's attributes into a
// flat-buffer table, and createNodeFromOptions turns such a table into an Armature. The latter
// lets applyOptions load the config file and set up the animation, then passes the nested node
// options to NodeReader. The armature's name is not stored in the table but derived from the
// config file's path.
STUDIO_READER_DEFINE(ArmatureNodeReader);

// Cuts at the last slash of either kind, then at the last dot: "anim/hero.v2.json" gives
// "hero.v2". A name without a dot, or whose only dot comes first, such as ".hero", is kept whole.
std::string ArmatureNodeReader::armatureNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

uint32_t ArmatureNodeReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                          flatbuffers::FlatBufferBuilder* builder)
{
    // Nested tables and strings must be finished before the table that refers to them is started,
    // so everything is created ahead of the final call.
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    // These values stand when the element lacks the attribute: no loop, no autoplay, an empty
    // animation name.
    bool isLoop = false, isAutoPlay = false;
    std::string animationName;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "IsLoop"))
            isLoop = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "IsAutoPlay"))
            isAutoPlay = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "CurrentAnimationName"))
            animationName = attribute->Value();
    }
    auto path = builder->CreateString(csdString(fileDataOf(objectData), "Path"));
    auto name = builder->CreateString(animationName);
    auto file = csb::CreateResourceItemData(*builder, 0, path);
    return csb::CreateArmatureNodeOptions(*builder, nodeOptions, file, isLoop, isAutoPlay, name).o;
}

void ArmatureNodeReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ArmatureNodeOptions*>(table);
    auto* armature = dynamic_cast<Armature*>(node);
    if (!options || !armature)
        return;
    const csb::ResourceItemData* fileData = options->fileData();
    const std::string filePath = fileData && fileData->path() ? fileData->path()->str() : std::string();
    const std::string file = sceneFileNamed("ArmatureNodeReader", "armature file", filePath);
    // Without a usable file name the armature stays as it was created, and no search path is
    // added.
    if (file.empty())
        return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(file);
    const size_t slash = fullPath.rfind('/');
    const std::string folder = slash == std::string::npos ? fullPath : fullPath.substr(0, slash);
    // Every armature of a folder adds the folder once, not once per node.
    const std::vector<std::string>& searchPaths = files->getSearchPaths();
    // A search path may be held with or without its closing slash, so for "/res/anim" both
    // "/res/anim" and "/res/anim/" count as known.
    const bool known = std::any_of(searchPaths.begin(), searchPaths.end(), [&](const std::string& path) {
        return path == folder || path == folder + "/";
    });
    if (!known)
        files->addSearchPath(folder);
    // Must precede init, which builds the armature from the data registered here.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(fullPath);
    armature->init(armatureNameOf(filePath));
    ArmatureAnimation* animation = armature->getAnimation();
    if (!animation)
        return;
    const std::string name = options->currentAnimationName() ? options->currentAnimationName()->str() : "";
    if (options->isAutoPlay()) {
        animation->play(name, -1, options->isLoop() ? 1 : 0);
    } else {
        // play selects the animation and gotoAndPause then holds it at frame 0, so the order
        // matters.
        animation->play(name, -1, -1);
        animation->gotoAndPause(0);
    }
}

engine::Node* ArmatureNodeReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ArmatureNodeOptions*>(table);
    Armature* armature = Armature::create();
    if (!armature)
        return nullptr;
    // A null table is tolerated: applyOptions returns at once, NodeReader is handed null options,
    // and the bare armature is still returned.
    applyOptions(armature, table);
    NodeReader::getInstance()->applyOptions(
        armature, reinterpret_cast<const flatbuffers::Table*>(options ? options->nodeOptions() : nullptr));
    return armature;
}

bool ArmatureNodeReader::verifyOptions(flatbuffers::Verifier& verifier,
                                       const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::ArmatureNodeOptions>(verifier, options);
}

} // namespace studio
