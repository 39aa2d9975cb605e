// studio::NodeReader: the reader of plain scene nodes ("Node") and the owner of the options every
// node of a scene has (name, tags, transform, colour, visibility, user data, layout-component
// settings), written as a WidgetOptions table. The readers of the other node classes store that
// table as field 0 of their own and hand it back here when they apply it; the widget reader
// writes the same table and shares the layout-component step.
//
// A table written by another program may lack a field that this engine's writers always store:
// an absent field reads as the value the writer starts from (name "", scale 1, white, ...).
#pragma once

#include <string>

#include "foundation/base/Types.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/SceneFormat_generated.h"

namespace studio {

class NodeReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(NodeReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The last step of the node and the widget reader's applyOptions: the layout component of
    // the node, made when missing, takes the table's settings. Nothing without them.
    static void applyLayoutComponent(engine::Node* node, const csb::WidgetOptions* options);
    // A fresh extension component with the table's user data and action tag replaces the node's.
    static void applyExtensionData(engine::Node* node, const csb::WidgetOptions* options);
    // The WidgetOptions table of an editor element; a widget's also holds the callback texts
    // ("CallBackType", "CallBackName", empty unless given), a plain node's leaves them out.
    static uint32_t writeCommonOptions(const tinyxml2::XMLElement* objectData,
                                       flatbuffers::FlatBufferBuilder* builder, bool withCallbacks);

protected:
    NodeReader() = default;
    ~NodeReader() override = default;
};

// The always-stored fields of a WidgetOptions table, or what the writers start from when absent.
namespace widgetoptions {
std::string name(const csb::WidgetOptions* options);
engine::Vec2 position(const csb::WidgetOptions* options);
engine::Vec2 scale(const csb::WidgetOptions* options);
engine::Vec2 rotationSkew(const csb::WidgetOptions* options);
engine::Vec2 anchorPoint(const csb::WidgetOptions* options);
engine::Color3B color(const csb::WidgetOptions* options);
engine::Size size(const csb::WidgetOptions* options);
std::string customProperty(const csb::WidgetOptions* options);
} // namespace widgetoptions

} // namespace studio
