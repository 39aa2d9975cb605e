// studio::SpriteReader: the sprite options table and the sprite made from it.
#include "studio/readers/SpriteReader.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Writes a sprite's options table from an editor element and applies such a table to a sprite.
// While writing, sheet-based images also leave their plist name in the converter's shared texture
// list. While applying, the common node options go first, then the image, the blend function, and
// finally the colour and flips, which are read from the common options but set on the sprite here.
// Values equal to the defaults are not set, so an existing sprite keeps its own.
STUDIO_READER_DEFINE(SpriteReader);

uint32_t SpriteReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    // The converter may be null. A Type attribute then counts as resource type 1 whatever it says,
    // and no plist is recorded.
    CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
    std::string path, plist;
    int resourceType = 0;
    // Each factor keeps its default unless BlendFunc names it: a child with only Src 770 is stored
    // as 770 and 771.
    int src = 1, dst = 771;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (csdNamed(child->Name(), "FileData")) {
            for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute;
                 attribute = attribute->Next()) {
                if (csdNamed(attribute->Name(), "Path"))
                    path = attribute->Value();
                else if (csdNamed(attribute->Name(), "Type"))
                    resourceType = converter ? converter->resourceTypeOf(attribute->Value()) : 1;
                else if (csdNamed(attribute->Name(), "Plist"))
                    plist = attribute->Value();
            }
            // Checked after the attribute loop, because Type and Plist may come in either order.
            // The recorded string is an offset into this builder's buffer, so the list is
            // meaningful only together with this builder.
            if (resourceType == 1 && converter)
                converter->textures.push_back(builder->CreateString(plist));
        } else if (csdNamed(child->Name(), "BlendFunc")) {
            src = csdInt(child, "Src", src);
            dst = csdInt(child, "Dst", dst);
        }
    }
    auto pathText = builder->CreateString(path);
    auto plistText = builder->CreateString(plist);
    auto resource = csb::CreateResourceData(*builder, pathText, plistText, resourceType);
    const csb::BlendFunc blend(src, dst);
    return csb::CreateSpriteOptions(*builder, nodeOptions, resource, &blend).o;
}

void SpriteReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::SpriteOptions*>(table);
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    // Only a sprite is handled; another node does not even get the common options.
    if (!options || !sprite)
        return;
    const csb::WidgetOptions* nodeOptions = options->nodeOptions();
    NodeReader::getInstance()->applyOptions(sprite, reinterpret_cast<const flatbuffers::Table*>(nodeOptions));

    if (const csb::ResourceData* image = options->fileNameData()) {
        const std::string path = image->path() ? image->path()->str() : std::string();
        // Type 0 is a file of its own, type 1 a frame looked up by name. The frame's sheet must
        // already be in the cache, since nothing here loads the plist. A name that is not found,
        // or another type, leaves the sprite's image alone.
        if (image->resourceType() == 0) {
            const std::string file =
                resolveSceneFile("SpriteReader", "image", path, SceneFileScope::current());
            if (!file.empty())
                sprite->setTexture(file);
        } else if (image->resourceType() == 1 && !path.empty()) {
            if (engine::SpriteFrame* frame =
                    engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(path))
                sprite->setSpriteFrame(frame);
        }
    }
    // Comes after the image, so the stored factors stand over any blending the sprite chose along
    // with its texture.
    if (const csb::BlendFunc* blend = options->blendFunc())
        sprite->setBlendFunc(
            engine::BlendFunc{static_cast<GLenum>(blend->src()), static_cast<GLenum>(blend->dst())});
    if (!nodeOptions)
        return;
    if (const csb::Color* color = nodeOptions->color()) {
        // Alpha and colour are tested apart: opaque red sets the colour only, and white with alpha
        // 128 the opacity only.
        if (color->a() != 255)
            sprite->setOpacity(color->a());
        if (color->r() != 255 || color->g() != 255 || color->b() != 255)
            sprite->setColor(engine::Color3B(color->r(), color->g(), color->b()));
    }
    // Only a true flag is applied; a false one does not undo a flip the sprite already has.
    if (nodeOptions->flipX())
        sprite->setFlippedX(true);
    if (nodeOptions->flipY())
        sprite->setFlippedY(true);
}

engine::Node* SpriteReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::Sprite* sprite = engine::Sprite::create();
    // With null options the result is a default sprite.
    applyOptions(sprite, options);
    return sprite;
}

bool SpriteReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The cast in applyOptions checks nothing, so it depends on this having passed.
    return sceneOptionsAre<csb::SpriteOptions>(verifier, options);
}

} // namespace studio
