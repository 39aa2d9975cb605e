// studio::CsdFlatBufferConverter: turns an editor scene file in XML (.csd) into the .csb buffer
// layout in memory, for the editor-preview paths, which then read the buffer like a .csb file. It
// writes the scene's tables itself (node tree, action, timelines, frames, easing, named
// animations) and asks each node's reader, found by class name, for the node's option table.
// While it converts, readers append the sprite sheets they meet to `textures` and read
// `isSimulator`. One instance, never destroyed; main thread only.
#pragma once

#include <string>
#include <vector>

#include "studio/readers/SceneFormat_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace studio {

class CsdFlatBufferConverter {
public:
    static CsdFlatBufferConverter* getInstance();

    // Converts the file and returns the builder holding the finished buffer, or the builder of an
    // earlier conversion (null after releaseBuilder) when the file holds no scene content. A
    // builder left over from an earlier conversion is freed when the next one starts.
    flatbuffers::FlatBufferBuilder* createFlatBufferForSimulator(const std::string& xmlFileName);
    void releaseBuilder();

    flatbuffers::Offset<csb::NodeTree> createNodeTree(const tinyxml2::XMLElement* objectData,
                                                      const std::string& classType);
    flatbuffers::Offset<csb::NodeTree> createNodeTreeForSimulator(const tinyxml2::XMLElement* objectData,
                                                                  const std::string& classType);
    // A node tree inside a reader's options, written into `builder` the way the conversion in
    // progress writes its trees (the preview's way when isSimulator is set). The children of
    // `moreChildren`, when given, follow the element's own children.
    flatbuffers::Offset<csb::NodeTree> createNestedNodeTree(flatbuffers::FlatBufferBuilder* builder,
                                                            const tinyxml2::XMLElement* objectData,
                                                            const std::string& classType,
                                                            const tinyxml2::XMLElement* moreChildren);
    // The options of a nested scene in the preview: its file name is the editor file's, unchanged.
    flatbuffers::Offset<csb::ProjectNodeOptions>
    createProjectNodeOptionsForSimulator(const tinyxml2::XMLElement* objectData);
    flatbuffers::Offset<csb::NodeAction> createNodeAction(const tinyxml2::XMLElement* animation);
    flatbuffers::Offset<csb::TimeLine> createTimeline(const tinyxml2::XMLElement* timeline);
    flatbuffers::Offset<csb::AnimationInfoTable> createAnimationInfo(const tinyxml2::XMLElement* info);

    flatbuffers::Offset<csb::BoolFrame> createBoolFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::PointFrame> createPointFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::ScaleFrame> createScaleFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::ColorFrame> createColorFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::TextureFrame> createTextureFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::EventFrame> createEventFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::IntFrame> createIntFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::InnerActionFrame> createInnerActionFrame(const tinyxml2::XMLElement* frame);
    flatbuffers::Offset<csb::BlendFrame> createBlendFrame(const tinyxml2::XMLElement* frame);
    // No easing data for a null element.
    flatbuffers::Offset<csb::EasingData> createEasingData(const tinyxml2::XMLElement* easing);

    // The reader class of an old editor class name ("Panel" is read as "Layout").
    static std::string mapEditorClassName(const std::string& name);
    // 0 for a plain file ("Normal", "Default", and "MarkedSubImage" in the simulator), else 1.
    int resourceTypeOf(const std::string& kind) const;

    // Sprite-sheet names met during the current conversion, in order; readers append to it.
    std::vector<flatbuffers::Offset<flatbuffers::String>> textures;
    std::vector<flatbuffers::Offset<flatbuffers::String>> texturePngs;
    bool isSimulator = false;

private:
    CsdFlatBufferConverter() = default;

    flatbuffers::Offset<csb::NodeTree> nodeTree(const tinyxml2::XMLElement* objectData,
                                                const std::string& classType, bool simulator,
                                                const tinyxml2::XMLElement* moreChildren = nullptr);
    void convertContent(const tinyxml2::XMLElement* content);

    flatbuffers::FlatBufferBuilder* _builder = nullptr;
    std::string _csdVersion;
};

} // namespace studio
