// studio::BoneNodeReader and studio::SkeletonNodeReader: the bone options table and the bone or
// skeleton root made from it.
#include "studio/readers/BoneNodeReader.h"

#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/timeline/BoneNode.h"
#include "studio/timeline/SkeletonNode.h"

namespace studio {

// Writes a bone's length and blend factors from editor XML into a BoneOptions table, and turns
// such a table back into a node. Loading starts at createNodeFromOptions, which makes the node and
// hands it to applyAll; that applies the bone's own options and then the common ones through
// NodeReader. The skeleton reader inherits the writing, checking and applying and replaces just
// the creation. verifyOptions has to accept a table before the others read it, because they cast
// it without a check.
STUDIO_READER_DEFINE(BoneNodeReader);
STUDIO_READER_DEFINE(SkeletonNodeReader);

uint32_t BoneNodeReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    // The nested table is finished before CreateBoneOptions starts its own, since a
    // FlatBufferBuilder cannot build one table inside another.
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    float length = 0.0f;
    int src = 1, dst = 771;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next())
        if (csdNamed(attribute->Name(), "Length"))
            length = csdFloatOf(attribute);
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "BlendFunc")) {
            // The current values serve as fallbacks: an element with Src 770 and no Dst gives the
            // pair 770, 771.
            src = csdInt(child, "Src", src);
            dst = csdInt(child, "Dst", dst);
        }
    const csb::BlendFunc blend(src, dst);
    return csb::CreateBoneOptions(*builder, nodeOptions, length, &blend).o;
}

void BoneNodeReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::BoneOptions*>(table);
    auto* bone = dynamic_cast<timeline::BoneNode*>(node);
    // A null node, a node of another class or a null table changes nothing.
    if (!options || !bone)
        return;
    bone->setDebugDrawLength(options->length());
    if (const csb::BlendFunc* blend = options->blendFunc())
        bone->setBlendFunc(
            engine::BlendFunc{static_cast<GLenum>(blend->src()), static_cast<GLenum>(blend->dst())});
}

engine::Node* BoneNodeReader::applyAll(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::BoneOptions*>(table);
    if (!node)
        return nullptr;
    applyOptions(node, table);
    NodeReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options ? options->nodeOptions() : nullptr));
    return node;
}

engine::Node* BoneNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    return applyAll(timeline::BoneNode::create(), options);
}

bool BoneNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::BoneOptions>(verifier, options);
}

engine::Node* SkeletonNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    return applyAll(timeline::SkeletonNode::create(), options);
}

} // namespace studio
