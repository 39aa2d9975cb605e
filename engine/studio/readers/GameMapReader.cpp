// studio::GameMapReader: the tile-map options table and the map, or the labelled stand-in, made
// from it.
#include "studio/readers/GameMapReader.h"

#include <cstdio>

#include "scene/Label.h"
#include "scene/tilemaps/TMXTiledMap.h"
#include "scene/tilemaps/TMXXMLParser.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Turns a scene's tile-map entry into an options table at export and back into a node at load.
// Loading parses the TMX file into a map description, tests its layers with layersValid, and then
// makes either the map or a node carrying an error label. Every node made is passed through
// applyOptions, which hands the nested common options to NodeReader.
STUDIO_READER_DEFINE(GameMapReader);

uint32_t GameMapReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                     flatbuffers::FlatBufferBuilder* builder)
{
    // The nested table and the file reference are finished before CreateGameMapOptions starts the
    // outer table, since a FlatBuffers builder cannot build one table inside another.
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    auto file = writePlainFileReference(fileDataOf(objectData), builder);
    return csb::CreateGameMapOptions(*builder, nodeOptions, file).o;
}

void GameMapReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::GameMapOptions*>(table);
    if (!options)
        return;
    NodeReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

// Each visible layer needs one tile whose id reaches the first id of some tile set; the scan of a
// layer stops at that tile. Hidden layers are skipped, so a map with hidden layers alone passes. A
// visible layer without tiles, or a map without tile sets, fails. On success invalidLayer is left
// untouched.
bool GameMapReader::layersValid(engine::TMXMapInfo* info, std::string& invalidLayer)
{
    const auto& layers = info->getLayers();
    const auto& tilesets = info->getTilesets();
    if (layers.empty()) {
        invalidLayer.clear();
        return false;
    }
    for (engine::TMXLayerInfo* layer : layers) {
        if (!layer->_visible)
            continue;
        bool valid = false;
        const size_t width = static_cast<size_t>(layer->_layerSize.width);
        const size_t height = static_cast<size_t>(layer->_layerSize.height);
        for (size_t i = 0; layer->_tiles && !tilesets.empty() && !valid && i < width * height; ++i) {
            const uint32_t gid = layer->_tiles[i];
            if (gid == 0)
                continue;
            // The mask is applied before comparing, so the flag bits stored in the gid do not
            // count as part of the id. With first ids 1 and 101, id 50 fails against 101 and then
            // passes against 1.
            const uint32_t id = gid & engine::kTMXFlippedMask;
            for (ssize_t set = static_cast<ssize_t>(tilesets.size()) - 1; set >= 0 && !valid; --set)
                valid = id >= tilesets.at(set)->_firstGid;
        }
        if (!valid) {
            invalidLayer = layer->_name;
            return false;
        }
    }
    return true;
}

engine::Node* GameMapReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::GameMapOptions*>(table);
    const csb::ResourceData* resource = options ? options->fileNameData() : nullptr;
    // A null table, a missing reference or a resource type other than 0 leaves the name empty,
    // which leads to the plain node below.
    const std::string file = resource && resource->resourceType() == 0
                                 ? sceneFileNamed("GameMapReader", "tile map", referencePath(resource))
                                 : std::string();
    engine::TMXMapInfo* info = file.empty() ? nullptr : engine::TMXMapInfo::create(file);
    if (!info) {
        engine::Node* node = engine::Node::create();
        applyOptions(node, table);
        return node;
    }
    std::string invalidLayer;
    if (layersValid(info, invalidLayer)) {
        engine::TMXTiledMap* map = engine::TMXTiledMap::create(file);
        if (!map)
            return nullptr;
        // The size the map computed for itself is saved before the common options are applied and
        // put back after them, so a size in the options cannot replace it.
        const engine::Size size = map->getContentSize();
        applyOptions(map, table);
        map->setContentSize(size);
        return map;
    }
    engine::Node* node = engine::Node::create();
    if (!node)
        return nullptr;
    applyOptions(node, table);
    engine::Label* label = engine::Label::create();
    if (label) {
        char text[512];
        // snprintf cuts the text to the buffer, so a very long layer name is shortened to fit.
        std::snprintf(text, sizeof(text), "Some error of gid are in TMX Layer '%s'", invalidLayer.c_str());
        label->setString(text);
        node->addChild(label);
    }
    // Set after applyOptions, so the node ends at scale 1 whatever the options gave.
    node->setScale(1.0f);
    return node;
}

bool GameMapReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::GameMapOptions>(verifier, options);
}

} // namespace studio
