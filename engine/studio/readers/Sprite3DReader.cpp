// studio::Sprite3DReader: the 3D model options table and the 3D sprite made from it.
#include "studio/readers/Sprite3DReader.h"

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "renderer/RenderState.h"
#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/Node3DReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Writes a 3D model's options table from an editor element and builds a 3D sprite from such a
// table. The table nests the 3D node options, which in turn hold the common options where the
// colour is found. Creating a node resolves the model file once, loads it and passes the path on
// to applySpriteOptions for the animation; applyOptions on an existing node enters the same helper
// without loading a model. The 3D node options are applied last in both cases.
STUDIO_READER_DEFINE(Sprite3DReader);

uint32_t Sprite3DReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    // Has to be finished before the sprite's own table is started, because FlatBuffers tables
    // cannot be built inside each other.
    const flatbuffers::Offset<csb::Node3DOptions> node3DOptions(
        Node3DReader::getInstance()->buildOptions(objectData, builder));
    std::string path;
    int resourceType = 0;
    if (const tinyxml2::XMLElement* fileData = fileDataOf(objectData)) {
        path = csdString(fileData, "Path");
        // Only the type "Normal" gives 1; another name or a missing attribute gives 0.
        resourceType = csdNamed(csdString(fileData, "Type").c_str(), "Normal") ? 1 : 0;
    }
    bool runAction = false, isFlipped = false;
    int lightFlag = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "RunAction3D"))
            runAction = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "IsFlipped"))
            isFlipped = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "LightFlag"))
            lightFlag = Node3DReader::lightFlagOf(attribute->Value());
    }
    // Strings are written before the table that refers to them, as none can be added while a table
    // is open.
    auto pathText = builder->CreateString(path);
    auto plistText = builder->CreateString("");
    auto model = csb::CreateResourceData(*builder, pathText, plistText, resourceType);
    return csb::CreateSprite3DOptions(*builder, node3DOptions, model, runAction, isFlipped, lightFlag).o;
}

namespace {

// The model the options name, under the resource roots; "" when it is missing or refused (a
// refusal logs its one line).
std::string modelFileOf(const csb::Sprite3DOptions* options)
{
    return sceneFileNamed("Sprite3DReader", "model", referencePath(options ? options->fileData() : nullptr));
}

} // namespace

void Sprite3DReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Sprite3DOptions*>(table);
    if (!node || !options)
        return;
    auto* sprite = dynamic_cast<engine::Sprite3D*>(node);
    // The model's path matters here only for its animation, so it is looked up just for a sprite
    // that is to run one. Otherwise an empty string is passed and no lookup, or log line from it,
    // takes place.
    applySpriteOptions(node, options, sprite && options->runAction() ? modelFileOf(options) : std::string());
}

void Sprite3DReader::applySpriteOptions(engine::Node* node, const csb::Sprite3DOptions* options,
                                        const std::string& modelFile)
{
    auto* sprite = dynamic_cast<engine::Sprite3D*>(node);
    // Each step can fail by returning null, and then the sprite simply stands still while the
    // remaining options are still applied.
    if (sprite && options->runAction() && !modelFile.empty())
        if (engine::Animation3D* animation = engine::Animation3D::create(modelFile, ""))
            if (engine::Animate3D* animate = engine::Animate3D::create(animation))
                sprite->runAction(engine::RepeatForever::create(animate));

    const csb::Node3DOptions* node3D = options->node3DOptions();
    // The colour sits two levels down, and each level may be absent; in that case opacity and
    // colour stay as they are.
    if (const csb::WidgetOptions* nodeOptions = node3D ? node3D->nodeOptions() : nullptr)
        if (const csb::Color* color = nodeOptions->color()) {
            // Full alpha and white are treated as nothing to set, each on its own: white with
            // alpha 128 changes the opacity alone, and opaque red changes the colour alone.
            if (color->a() != 255)
                node->setOpacity(color->a());
            if (color->r() != 255 || color->g() != 255 || color->b() != 255)
                node->setColor(engine::Color3B(color->r(), color->g(), color->b()));
        }
    if (sprite) {
        // A mirrored model shows its back faces: cull the front ones instead.
        if (options->isFlipped()) {
            sprite->setCullFaceEnabled(true);
            sprite->setCullFace(engine::RenderState::CullFaceSide::FRONT);
        }
        // The mask is never 0: a stored flag of 0 or below becomes 1, while 4 stays 4. The clamp
        // also keeps a negative number from turning into a huge unsigned mask.
        sprite->setLightMask(static_cast<unsigned int>(options->lightFlag() < 1 ? 1 : options->lightFlag()));
    }
    // Runs for a node of any class, after the settings above, so the 3D node options have the last
    // word.
    Node3DReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(node3D));
}

engine::Node* Sprite3DReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Sprite3DOptions*>(table);
    engine::Sprite3D* sprite = engine::Sprite3D::create();
    if (!sprite)
        return nullptr;
    // The model is loaded before the options are applied, so that they act on a sprite that
    // already has it, and the same path then serves the animation.
    const std::string modelFile = modelFileOf(options);
    // A model that cannot be read leaves the sprite empty; the node and its options stay.
    if (!modelFile.empty())
        sprite->initWithFile(modelFile);
    if (options)
        applySpriteOptions(sprite, options, modelFile);
    return sprite;
}

bool Sprite3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The casts in applyOptions and createNodeFromOptions are unchecked and rely on this.
    return sceneOptionsAre<csb::Sprite3DOptions>(verifier, options);
}

} // namespace studio
