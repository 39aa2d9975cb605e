// studio::WidgetReader: the properties every widget has, from the three file kinds (legacy JSON
// UI files, the old binary JSON tree, and the WidgetOptions table of a .csb scene), and the reader
// of the plain widget class. Every widget reader derives from it and calls its operations as base
// operations.
//
// An old-binary property walk goes through scratch values: beginBinaryProperties starts it, the
// walk (this class's and a subclass's) fills them, endBinaryProperties applies them. Each reader
// object has its own, so a walk is not re-entrant for one reader.
#pragma once

#include <functional>
#include <string>

#include "studio/readers/FileReferences.h"
#include "studio/readers/NodeReader.h"
#include "widgets/Widget.h"

namespace studio {

class WidgetReader : public engine::Ref, public WidgetReaderProtocol, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(WidgetReader)

public:
    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    // Opacity, colour, anchor point and flips of a legacy JSON widget; every widget reader keeps it.
    virtual void readJsonColorProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                              BinaryJsonNode* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // `options` is a WidgetOptions table and `node` a widget; another node is left alone.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The folder, ending in "/", of the legacy UI file being read: the widget-file loader sets it
    // when it opens a file, and plain-file resources of that file are named under it.
    static void setFileFolder(const std::string& folder);
    static const std::string& getFileFolder();

    // The two ends of an old-binary property walk.
    void beginBinaryProperties(engine::ui::Widget* widget);
    void endBinaryProperties(engine::ui::Widget* widget);
    // One child of a widget's options node, by name: the common properties of the base walk.
    // False for a name that is not one of them.
    bool readBinaryWidgetProperty(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                  BinaryJsonNode* property);
    // The same for "opacity", "colorR", "colorG", "colorB", "anchorPointX", "anchorPointY",
    // "flipX" and "flipY", which the subclasses' walks read.
    bool readBinaryColorProperty(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                 BinaryJsonNode* property);

    // The children of a widget reader's old-binary options node: the common and colour properties
    // are read here, every other child goes to `own` with its name and text.
    using BinaryPropertyReader =
        std::function<void(const char* key, const std::string& value, BinaryJsonNode* property)>;
    void walkBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options,
                              const BinaryPropertyReader& own);
    // The cap insets of a nine-slice widget: from legacy JSON ("capInsetsX", "capInsetsY",
    // "capInsetsWidth", "capInsetsHeight"; width and height 1 when absent), and from one child of an
    // old-binary walk (false when `key` is none of the four).
    static engine::Rect jsonCapInsets(const rapidjson::Value& options);
    bool readBinaryCapInset(const char* key, const std::string& value, engine::Rect& insets);

    // The anchor point from "anchorPointX"/"anchorPointY" when either is there; a missing one
    // keeps the widget's coordinate.
    void setAnchorPointFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    // The file named by the string under `key`: texture type 1 names a sprite frame, given as it
    // stands; type 0 a file under the UI file's folder; any other type or no string gives "".
    std::string resolveResourcePath(const rapidjson::Value& options, const char* key, int textureType);
    // The same for the path of an old-binary resource node (its first child's value); a path
    // shorter than three characters gives "".
    std::string resolveBinaryResourcePath(BinaryJsonLoader* loader, BinaryJsonNode* resource,
                                          int textureType);

    // ---- [The widget readers' image references] -------------------------------------------------
    // An editor element's image reference ("Path", "Type", "Plist") as a ResourceData table; a
    // sheet frame's sheet is appended to the converter's texture list.
    static flatbuffers::Offset<csb::ResourceData>
    writeImageReference(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder);
    // Whether the image of `resource` can be had: a file under the resource roots that is there
    // (type 0; a name outside them is refused with one line), or a frame in the sprite-frame
    // cache (type 1). Gives its name and type; a missing image is no message.
    static bool imageOf(const csb::ResourceData* resource, const char* module, std::string& name,
                        engine::ui::Widget::TextureResType& type);
    // An old-binary image reference: its first child the path, its third the resource type.
    std::string binaryImageOf(BinaryJsonLoader* loader, BinaryJsonNode* reference,
                              engine::ui::Widget::TextureResType& type);
    // The font a file names: the font file when it is there under the resource roots (for a
    // legacy UI file, beside it), else a plain name (no folder in it) as a system font's name.
    // An absolute name or one climbing out with ".." is refused with one line; those and a path
    // to no file give "".
    static std::string legacyFontOf(const std::string& name);
    static std::string sceneFontOf(const std::string& name, const char* module);
    // The "A", "R", "G", "B" attributes of an editor colour element; a missing one keeps its value.
    static void readColorElement(const tinyxml2::XMLElement* element, engine::Color4B& color, bool withAlpha);
    static std::string textOf(const flatbuffers::String* text) { return text ? text->str() : std::string(); }

    // Old-binary values are texts: an int as atoi reads it, a flag true exactly for 1, a float
    // as engine::utils::atof reads it.
    std::function<int(const std::string&)> valueToInt;
    std::function<bool(const std::string&)> valueToBool;
    std::function<float(const std::string&)> valueToFloat;

protected:
    WidgetReader();
    ~WidgetReader() override = default;

    // Scratch values of one old-binary walk.
    float _sizePercentX = 0.0f;
    float _sizePercentY = 0.0f;
    float _positionPercentX = 0.0f;
    float _positionPercentY = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    engine::Color3B _color;
    int _opacity = 255;
    engine::Vec2 _position;
    bool _isAdaptScreen = false;
    engine::Vec2 _savedAnchorPoint;

private:
    void readBinaryLayoutParameter(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                   BinaryJsonNode* parameterNode);
};

} // namespace studio
