// studio::ComAudioReader: the audio options table and the audio component made from it.
#include "studio/readers/ComAudioReader.h"

#include "foundation/base/Utils.h"
#include "studio/components/ComAudio.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

namespace {

// Writes an audio node's settings from editor XML into a ComAudioOptions table and later makes the
// sound component from that table. Loading takes two separate steps on the same table:
// applyOptions sets the common properties of the carrying node through NodeReader, and
// createComAudio makes the component. The reader keeps no state between calls, so one shared
// instance serves all callers.
ComAudioReader* sharedComAudioReader = nullptr;

} // namespace

ComAudioReader* ComAudioReader::getInstance()
{
    // Made on first use and kept; nothing here deletes it, so callers must not release it.
    if (!sharedComAudioReader)
        sharedComAudioReader = new ComAudioReader();
    return sharedComAudioReader;
}

uint32_t ComAudioReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    // The nested node table, the name and the sound reference are all finished before the outer
    // table is started, as FlatBuffers requires.
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    std::string name;
    bool loop = false;
    int volume = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "Name"))
            name = attribute->Value();
        else if (csdNamed(attribute->Name(), "Loop"))
            loop = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "Volume"))
            volume = engine::utils::clampToInt(csdFloatOf(attribute));
    }
    auto nameText = builder->CreateString(name);
    auto sound = writePlainFileReference(fileDataOf(objectData), builder);
    return csb::CreateComAudioOptions(*builder, nodeOptions, nameText, false, loop, volume, sound).o;
}

void ComAudioReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ComAudioOptions*>(table);
    if (!options)
        return;
    NodeReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

engine::Node* ComAudioReader::createNodeFromOptions(const flatbuffers::Table*)
{
    return nullptr;
}

ComAudio* ComAudioReader::createComAudio(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ComAudioOptions*>(table);
    ComAudio* audio = ComAudio::create();
    if (!audio)
        return nullptr;
    // A missing table still gives a component, with its own defaults.
    if (!options)
        return audio;
    const csb::ResourceData* sound = options->fileNameData();
    // Any other resource type leaves the file unset, as a refused path does; the loop flag and
    // name are applied all the same.
    if (sound && sound->resourceType() == 0) {
        // The name is kept as the file gives it; the audio engine finds it on the search paths.
        const std::string path = referencePath(sound);
        if (!sceneNameRefused("ComAudioReader", "sound", path))
            audio->setFile(path.c_str());
    }
    audio->setLoop(options->loop());
    // A string field absent from the table reads as null, hence the fallback to an empty name.
    audio->setName(options->name() ? options->name()->str() : std::string());
    return audio;
}

bool ComAudioReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::ComAudioOptions>(verifier, options);
}

} // namespace studio
