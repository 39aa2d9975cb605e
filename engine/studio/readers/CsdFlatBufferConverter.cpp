// studio::CsdFlatBufferConverter: an editor XML scene turned into a scene buffer: the node tree
// through each node's reader, the timeline action with its frames and easing, and the named
// animations.
#include "studio/readers/CsdFlatBufferConverter.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <tinyxml2.h>

#include "platform/FileUtils.h"
#include "studio/readers/ButtonReader.h"
#include "studio/readers/CheckBoxReader.h"
#include "studio/readers/ComAudioReader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/ImageViewReader.h"
#include "studio/readers/LayoutReader.h"
#include "studio/readers/ListViewReader.h"
#include "studio/readers/LoadingBarReader.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/PageViewReader.h"
#include "studio/readers/ProjectNodeReader.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/ScrollViewReader.h"
#include "studio/readers/SingleNodeReader.h"
#include "studio/readers/SliderReader.h"
#include "studio/readers/SpriteReader.h"
#include "studio/readers/TabControlReader.h"
#include "studio/readers/TextAtlasReader.h"
#include "studio/readers/TextBMFontReader.h"
#include "studio/readers/TextFieldReader.h"
#include "studio/readers/TextReader.h"

namespace studio {

namespace {

// Parses an editor XML file, walks to its content element and writes the scene as one FlatBuffers
// buffer held by the converter. Node elements are handed to the reader of their class and recursed
// into, while timelines are turned into typed frame tables here. The methods share _builder, and
// both this class and the readers add to the texture lists, so offsets from one conversion must
// not be used in another. Children, strings and vectors are finished before the table that refers
// to them, which fixes the order of steps throughout. The caller uses the returned builder and
// then calls releaseBuilder.
CsdFlatBufferConverter* sharedCsdFlatBufferConverter = nullptr;

// The class type of a node element: its "ctype", a plain node when it has none.
std::string csdClassType(const tinyxml2::XMLElement* element)
{
    const char* type = csdText(element, "ctype");
    return type ? std::string(type) : std::string("NodeObjectData");
}

} // namespace

CsdFlatBufferConverter* CsdFlatBufferConverter::getInstance()
{
    // Returning early keeps the registration below to the first call.
    if (sharedCsdFlatBufferConverter)
        return sharedCsdFlatBufferConverter;
    sharedCsdFlatBufferConverter = new CsdFlatBufferConverter();
    // The readers of the common classes, named once more in case a linker left their records
    // out; a name registered already keeps its record.
    engine::ObjectFactory* factory = engine::ObjectFactory::getInstance();
    // ProjectNodeReader and ComAudioReader are not listed because nodeTree asks for them directly
    // instead of looking them up by class name.
    for (const engine::ObjectFactory::TInfo* reader :
         {&NodeReader::__Type, &SingleNodeReader::__Type, &SpriteReader::__Type, &ImageViewReader::__Type,
          &LoadingBarReader::__Type, &ButtonReader::__Type, &CheckBoxReader::__Type, &SliderReader::__Type,
          &LayoutReader::__Type, &TextReader::__Type, &TextAtlasReader::__Type, &TextBMFontReader::__Type,
          &TextFieldReader::__Type, &ScrollViewReader::__Type, &PageViewReader::__Type,
          &ListViewReader::__Type, &::TabControlReader::__Type})
        factory->registerType(*reader);
    return sharedCsdFlatBufferConverter;
}

// Gives the name under which a reader is looked up, such as "Layout" for "Panel"; a name not in
// the table comes back unchanged. nodeTree uses the result for the lookup only and still stores
// the editor's name in the buffer.
std::string CsdFlatBufferConverter::mapEditorClassName(const std::string& name)
{
    static const std::pair<const char*, const char*> renamed[] = {
        {"Panel", "Layout"}, {"TextArea", "Text"},        {"TextButton", "Button"},
        {"Label", "Text"},   {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
    };
    for (const auto& entry : renamed)
        if (name == entry.first)
            return entry.second;
    return name;
}

// The rule for images in texture frames. CheckBoxReader::resourceTypeOf applies the same one to
// its own images, so a change here usually belongs there too.
int CsdFlatBufferConverter::resourceTypeOf(const std::string& kind) const
{
    if (kind == "Normal" || kind == "Default" || (isSimulator && kind == "MarkedSubImage"))
        return 0;
    return 1;
}

// Ends the life of the buffer that createFlatBufferForSimulator returned; pointers into it are
// invalid afterwards. The pointer is cleared, so a second call does nothing.
void CsdFlatBufferConverter::releaseBuilder()
{
    if (!_builder)
        return;
    _builder->Clear();
    delete _builder;
    _builder = nullptr;
}

// The converter keeps ownership of the returned builder, which lives until releaseBuilder or the
// next conversion. Callers should release it between files, because a file that cannot be parsed
// or has no matching content element leaves _builder as it was.
flatbuffers::FlatBufferBuilder*
CsdFlatBufferConverter::createFlatBufferForSimulator(const std::string& xmlFileName)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string content = files->getStringFromFile(files->fullPathForFilename(xmlFileName));
    tinyxml2::XMLDocument document;
    document.Parse(content.c_str(), content.size());
    // After a parse error the tree may be incomplete, so it is treated as if it had no root and
    // the walk does not start.
    const tinyxml2::XMLElement* root = document.Error() ? nullptr : document.RootElement();

    // Down through first children and on through siblings, never back up to a parent.
    const tinyxml2::XMLElement* element = root ? root->FirstChildElement() : nullptr;
    // An outer "Content" with attributes is not converted but stepped into, and the bare "Content"
    // inside it is the one that matches. The version element has to come earlier in the walk,
    // since convertContent writes _csdVersion into the root and the loop stops there.
    while (element) {
        if (std::strcmp(element->Name(), "PropertyGroup") == 0) {
            if (const char* version = csdText(element, "Version"))
                _csdVersion = version;
        } else if (std::strcmp(element->Name(), "Content") == 0 && !element->FirstAttribute()) {
            convertContent(element);
            break;
        }
        const tinyxml2::XMLElement* child = element->FirstChildElement();
        element = child ? child : element->NextSiblingElement();
    }
    return _builder;
}

void CsdFlatBufferConverter::convertContent(const tinyxml2::XMLElement* content)
{
    // A builder the caller did not release would be lost with the pointer.
    releaseBuilder();
    // The size is only the starting capacity; the builder grows as needed. If the allocation
    // fails, _builder is null and the caller gets null.
    _builder = new (std::nothrow) flatbuffers::FlatBufferBuilder(1024);
    if (!_builder)
        return;
    // The lists hold offsets into a builder, so entries left from another one would point at
    // unrelated bytes.
    textures.clear();
    texturePngs.clear();

    // An offset that stays null leaves its field out of the root table, so a scene without an
    // animation or a node tree still gives a finished buffer. If such an element is repeated, the
    // last one is used.
    flatbuffers::Offset<csb::NodeAction> action;
    flatbuffers::Offset<csb::NodeTree> tree;
    std::vector<flatbuffers::Offset<csb::AnimationInfoTable>> animations;
    for (const tinyxml2::XMLElement* child = content->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (std::strcmp(name, "Animation") == 0) {
            action = createNodeAction(child);
        } else if (std::strcmp(name, "ObjectData") == 0) {
            std::string classType = csdClassType(child);
            // These two root classes are written as plain nodes: "GameLayerObjectData" becomes
            // "NodeObjectData", which nodeTree shortens to "Node".
            if (classType == "GameNodeObjectData" || classType == "GameLayerObjectData")
                classType = "NodeObjectData";
            tree = createNodeTreeForSimulator(child, classType);
        } else if (std::strcmp(name, "AnimationList") == 0) {
            for (const tinyxml2::XMLElement* info = child->FirstChildElement(); info;
                 info = info->NextSiblingElement())
                animations.push_back(createAnimationInfo(info));
        }
    }

    flatbuffers::FlatBufferBuilder& builder = *_builder;
    auto version = builder.CreateString(_csdVersion);
    // The texture vectors can be written only after the loop, because building the tree and the
    // action is what fills them.
    auto textureNames = builder.CreateVector(textures);
    auto texturePngNames = builder.CreateVector(texturePngs);
    auto animationList = builder.CreateVector(animations);
    builder.Finish(
        csb::CreateCsbRoot(builder, version, textureNames, texturePngNames, tree, action, animationList));
    // The offsets have been copied into the finished buffer and are of no further use.
    textures.clear();
    texturePngs.clear();
}

flatbuffers::Offset<csb::NodeTree>
CsdFlatBufferConverter::createNodeTree(const tinyxml2::XMLElement* objectData, const std::string& classType)
{
    return nodeTree(objectData, classType, false);
}

flatbuffers::Offset<csb::NodeTree>
CsdFlatBufferConverter::createNodeTreeForSimulator(const tinyxml2::XMLElement* objectData,
                                                   const std::string& classType)
{
    // The flag decides how project nodes are written, here and in all descendants. The image type
    // rule follows the member isSimulator instead, so the two are set separately.
    return nodeTree(objectData, classType, true);
}

// Builds a subtree inside a caller's buffer. The methods below write through _builder, so the
// caller's builder takes its place for the call and the previous one is put back afterwards. The
// texture lists are not swapped: names found in the subtree are added to them as offsets into the
// caller's builder.
flatbuffers::Offset<csb::NodeTree> CsdFlatBufferConverter::createNestedNodeTree(
    flatbuffers::FlatBufferBuilder* builder, const tinyxml2::XMLElement* objectData,
    const std::string& classType, const tinyxml2::XMLElement* moreChildren)
{
    flatbuffers::FlatBufferBuilder* outer = _builder;
    _builder = builder;
    const auto tree = nodeTree(objectData, classType, isSimulator, moreChildren);
    _builder = outer;
    return tree;
}

flatbuffers::Offset<csb::ProjectNodeOptions>
CsdFlatBufferConverter::createProjectNodeOptionsForSimulator(const tinyxml2::XMLElement* objectData)
{
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, &builder));
    // A node without the attribute plays its inner action at normal speed, 1.
    const float speed = csdFloat(objectData, "InnerActionSpeed", 1.0f);
    // The editor file itself, suffix and all: the preview loads it through this converter again.
    std::string fileName;
    // With several "FileData" elements the last one that has a path wins; with none the name stays
    // empty.
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement("FileData"); child;
         child = child->NextSiblingElement("FileData"))
        if (const char* path = csdText(child, "Path"))
            fileName = path;
    auto fileNameText = builder.CreateString(fileName);
    return csb::CreateProjectNodeOptions(builder, nodeOptions, fileNameText, speed);
}

// Writes one node and, depth first, everything below it. The result is an offset into the current
// builder, which the parent collects in its child vector.
flatbuffers::Offset<csb::NodeTree> CsdFlatBufferConverter::nodeTree(const tinyxml2::XMLElement* objectData,
                                                                    const std::string& classType,
                                                                    bool simulator,
                                                                    const tinyxml2::XMLElement* moreChildren)
{
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    // Everything from the suffix on is dropped, so "PanelObjectData" gives "Panel", whose options
    // then come from the "Layout" reader. A class type without the suffix is used whole.
    const size_t cut = classType.find("ObjectData");
    const std::string className = cut == std::string::npos ? classType : classType.substr(0, cut);

    flatbuffers::Offset<csb::OptionsData> data;
    if (className == "ProjectNode" && simulator) {
        // Each reader writes its own table type, and wrapping the offset as OptionsData only
        // relabels it without converting anything. Whoever reads the buffer has to pick the real
        // type from the stored class name.
        data = flatbuffers::Offset<csb::OptionsData>(createProjectNodeOptionsForSimulator(objectData).o);
    } else if (className == "ProjectNode") {
        if (ProjectNodeReader* reader = ProjectNodeReader::getInstance())
            data = flatbuffers::Offset<csb::OptionsData>(reader->buildOptions(objectData, &builder));
    } else if (className == "SimpleAudio") {
        // Project nodes and audio nodes have their own branches; the other classes go through the
        // registry. When no reader is found, data stays null and the node is still written with
        // its name and children.
        if (ComAudioReader* reader = ComAudioReader::getInstance())
            data = flatbuffers::Offset<csb::OptionsData>(reader->buildOptions(objectData, &builder));
    } else if (NodeReaderProtocol* reader = findNodeReader(mapEditorClassName(className))) {
        data = flatbuffers::Offset<csb::OptionsData>(reader->buildOptions(objectData, &builder));
    }
    auto options = csb::CreateOptions(builder, data);

    // The element nesting is bounded by the XML parser's depth limit.
    std::vector<flatbuffers::Offset<csb::NodeTree>> children;
    // The node's own children come first and the extra ones follow, which sets their order in the
    // buffer. moreChildren is not passed down the recursion, so the extra children join this node
    // only, and a null container is passed over.
    for (const tinyxml2::XMLElement* container : {objectData->FirstChildElement("Children"), moreChildren})
        for (const tinyxml2::XMLElement* child = container ? container->FirstChildElement() : nullptr; child;
             child = child->NextSiblingElement())
            children.push_back(nodeTree(child, csdClassType(child), simulator));

    // The name without its suffix but before mapping, so "Panel" is stored as "Panel" and not as
    // "Layout".
    auto name = builder.CreateString(className);
    auto childVector = builder.CreateVector(children);
    auto customClassName = builder.CreateString(csdString(objectData, "CustomClassName"));
    return csb::CreateNodeTree(builder, name, childVector, options, customClassName);
}

flatbuffers::Offset<csb::NodeAction>
CsdFlatBufferConverter::createNodeAction(const tinyxml2::XMLElement* animation)
{
    std::vector<flatbuffers::Offset<csb::TimeLine>> timelines;
    // Each child element is taken as a timeline, whatever its tag name. They are all built before
    // the vector that holds their offsets.
    for (const tinyxml2::XMLElement* child = animation->FirstChildElement(); child;
         child = child->NextSiblingElement())
        timelines.push_back(createTimeline(child));
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    auto timelineVector = builder.CreateVector(timelines);
    auto current = builder.CreateString(csdString(animation, "ActivedAnimationName"));
    return csb::CreateNodeAction(builder, csdInt(animation, "Duration", 0),
                                 csdFloat(animation, "Speed", 0.0f), timelineVector, current);
}

flatbuffers::Offset<csb::AnimationInfoTable>
CsdFlatBufferConverter::createAnimationInfo(const tinyxml2::XMLElement* info)
{
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    auto name = builder.CreateString(csdString(info, "Name"));
    // Missing indices become 0, so an entry with neither attribute covers frame 0 alone.
    return csb::CreateAnimationInfoTable(builder, name, csdInt(info, "StartIndex", 0),
                                         csdInt(info, "EndIndex", 0));
}

// The timeline's "Property" alone decides how its frames are read; the tags of the frame elements
// are not looked at. A property not listed here gives a timeline with its name and no frames.
flatbuffers::Offset<csb::TimeLine>
CsdFlatBufferConverter::createTimeline(const tinyxml2::XMLElement* timeline)
{
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    const std::string property = csdString(timeline, "Property");
    std::vector<flatbuffers::Offset<csb::Frame>> frames;
    for (const tinyxml2::XMLElement* frame = timeline->FirstChildElement(); frame;
         frame = frame->NextSiblingElement()) {
        // The member table is finished before the frame table that points at it.
        if (property == "VisibleForFrame") {
            auto member = createBoolFrame(frame);
            // A frame table has one slot for each kind of member, and a single one is filled. The
            // zeros are null offsets that leave the earlier slots out, so their number selects the
            // slot: none for a point frame, one for a scale frame, six here.
            frames.push_back(csb::CreateFrame(builder, 0, 0, 0, 0, 0, 0, member));
        } else if (property == "Position") {
            auto member = createPointFrame(frame);
            frames.push_back(csb::CreateFrame(builder, member));
        } else if (property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
            // The three properties share one X and Y layout, so a reader of the buffer can tell
            // them apart only by the timeline's name. The same holds for "Alpha" and "ZOrder"
            // below.
            auto member = createScaleFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, member));
        } else if (property == "CColor") {
            auto member = createColorFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, 0, member));
        } else if (property == "FileData") {
            auto member = createTextureFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, 0, 0, member));
        } else if (property == "FrameEvent") {
            auto member = createEventFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, 0, 0, 0, member));
        } else if (property == "Alpha" || property == "ZOrder") {
            auto member = createIntFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, 0, 0, 0, 0, member));
        } else if (property == "ActionValue") {
            auto member = createInnerActionFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, 0, 0, 0, 0, 0, 0, member));
        } else if (property == "BlendFunc") {
            auto member = createBlendFrame(frame);
            frames.push_back(csb::CreateFrame(builder, 0, 0, 0, 0, 0, 0, 0, 0, member));
        }
    }
    auto name = builder.CreateString(property);
    auto frameVector = builder.CreateVector(frames);
    return csb::CreateTimeLine(builder, name, csdInt(timeline, "ActionTag", 0), frameVector);
}

// ---- [Frames] -----------------------------------------------------------------------------------

namespace {

int csdFrameIndex(const tinyxml2::XMLElement* frame)
{
    // A frame without an index counts as frame 0.
    return csdInt(frame, "FrameIndex", 0);
}

bool csdTween(const tinyxml2::XMLElement* frame)
{
    // Frames tween unless the attribute turns it off.
    return csdBool(frame, "Tween", true);
}

} // namespace

// Reads the curve type and its points from a frame's child element. A frame without a child passes
// null, and the null offset returned leaves the easing field out of the frame table.
flatbuffers::Offset<csb::EasingData>
CsdFlatBufferConverter::createEasingData(const tinyxml2::XMLElement* easing)
{
    if (!easing)
        return 0;
    std::vector<csb::Position> points;
    // The points sit one level deeper, in the first child of the easing element. Without that
    // container the vector is written empty.
    if (const tinyxml2::XMLElement* container = easing->FirstChildElement())
        for (const tinyxml2::XMLElement* point = container->FirstChildElement(); point;
             point = point->NextSiblingElement())
            points.emplace_back(csdFloat(point, "X", 0.0f), csdFloat(point, "Y", 0.0f));
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    // Positions are structs stored inline in the vector, not tables reached through offsets, hence
    // the separate call.
    auto pointVector = builder.CreateVectorOfStructs(points);
    return csb::CreateEasingData(builder, csdInt(easing, "Type", -1), pointVector);
}

flatbuffers::Offset<csb::BoolFrame> CsdFlatBufferConverter::createBoolFrame(const tinyxml2::XMLElement* frame)
{
    // Built before the frame table is started, since the easing is a table of its own; the other
    // frame methods that carry easing keep the same order.
    auto easing = createEasingData(frame->FirstChildElement());
    return csb::CreateBoolFrame(*_builder, csdFrameIndex(frame), csdTween(frame),
                                csdBool(frame, "Value", true), easing);
}

flatbuffers::Offset<csb::PointFrame>
CsdFlatBufferConverter::createPointFrame(const tinyxml2::XMLElement* frame)
{
    auto easing = createEasingData(frame->FirstChildElement());
    // The struct is copied into the table while it is being built, so the address of a local is
    // enough.
    const csb::Position position(csdFloat(frame, "X", 0.0f), csdFloat(frame, "Y", 0.0f));
    return csb::CreatePointFrame(*_builder, csdFrameIndex(frame), csdTween(frame), &position, easing);
}

flatbuffers::Offset<csb::ScaleFrame>
CsdFlatBufferConverter::createScaleFrame(const tinyxml2::XMLElement* frame)
{
    auto easing = createEasingData(frame->FirstChildElement());
    // A missing factor is read as 0, not 1, so a scale frame needs both attributes to keep a
    // node's size.
    const csb::Scale scale(csdFloat(frame, "X", 0.0f), csdFloat(frame, "Y", 0.0f));
    return csb::CreateScaleFrame(*_builder, csdFrameIndex(frame), csdTween(frame), &scale, easing);
}

flatbuffers::Offset<csb::ColorFrame>
CsdFlatBufferConverter::createColorFrame(const tinyxml2::XMLElement* frame)
{
    int red = 0, green = 0, blue = 0;
    for (const tinyxml2::XMLElement* child = frame->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // The current value is passed as the default, so a child without an attribute leaves that
        // channel alone. After a child with R 200, one that has only G 50 gives red 200 and green
        // 50.
        red = csdInt(child, "R", red);
        green = csdInt(child, "G", green);
        blue = csdInt(child, "B", blue);
    }
    auto easing = createEasingData(frame->FirstChildElement());
    // The frame always has 255 as its first component. The channels should lie between 0 and 255,
    // as the casts keep only the low eight bits: 300 would become 44.
    const csb::Color color(255, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                           static_cast<uint8_t>(blue));
    return csb::CreateColorFrame(*_builder, csdFrameIndex(frame), csdTween(frame), &color, easing);
}

flatbuffers::Offset<csb::TextureFrame>
CsdFlatBufferConverter::createTextureFrame(const tinyxml2::XMLElement* frame)
{
    flatbuffers::FlatBufferBuilder& builder = *_builder;
    std::string path, plist;
    int type = 0;
    for (const tinyxml2::XMLElement* child = frame->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // An attribute that is absent does not overwrite the value found earlier, so for each of
        // the three the last child that has it decides.
        if (const char* value = csdText(child, "Path"))
            path = value;
        if (const char* value = csdText(child, "Type"))
            type = resourceTypeOf(value);
        if (const char* value = csdText(child, "Plist"))
            plist = value;
        if (type == 1)
            textures.push_back(builder.CreateString(plist));
    }
    auto easing = createEasingData(frame->FirstChildElement());
    auto pathText = builder.CreateString(path);
    auto plistText = builder.CreateString(plist);
    // The strings come first, then the resource table that refers to them, then the frame that
    // refers to the resource.
    auto resource = csb::CreateResourceData(builder, pathText, plistText, type);
    return csb::CreateTextureFrame(builder, csdFrameIndex(frame), csdTween(frame), resource, easing);
}

flatbuffers::Offset<csb::EventFrame>
CsdFlatBufferConverter::createEventFrame(const tinyxml2::XMLElement* frame)
{
    auto easing = createEasingData(frame->FirstChildElement());
    // Without the attribute the event is written with whatever csdString gives for a missing one;
    // the frame itself is never dropped.
    auto value = _builder->CreateString(csdString(frame, "Value"));
    return csb::CreateEventFrame(*_builder, csdFrameIndex(frame), csdTween(frame), value, easing);
}

flatbuffers::Offset<csb::IntFrame> CsdFlatBufferConverter::createIntFrame(const tinyxml2::XMLElement* frame)
{
    auto easing = createEasingData(frame->FirstChildElement());
    return csb::CreateIntFrame(*_builder, csdFrameIndex(frame), csdTween(frame), csdInt(frame, "Value", 0),
                               easing);
}

flatbuffers::Offset<csb::InnerActionFrame>
CsdFlatBufferConverter::createInnerActionFrame(const tinyxml2::XMLElement* frame)
{
    // An unknown or missing kind stays 0 and is therefore stored just like "LoopAction".
    int type = 0;
    const std::string kind = csdString(frame, "InnerActionType");
    if (kind == "LoopAction")
        type = 0;
    else if (kind == "NoLoopAction")
        type = 1;
    else if (kind == "SingleFrame")
        type = 2;
    auto easing = createEasingData(frame->FirstChildElement());
    // The editor writes the attribute with this spelling.
    auto name = _builder->CreateString(csdString(frame, "CurrentAniamtionName"));
    return csb::CreateInnerActionFrame(*_builder, csdFrameIndex(frame), csdTween(frame), type, name,
                                       csdInt(frame, "SingleFrameIndex", 0), easing);
}

flatbuffers::Offset<csb::BlendFrame>
CsdFlatBufferConverter::createBlendFrame(const tinyxml2::XMLElement* frame)
{
    // The defaults apply to each factor separately, so a frame with only "Src" still gets 771 as
    // its destination.
    const csb::BlendFunc blend(csdInt(frame, "Src", 1), csdInt(frame, "Dst", 771));
    // The one frame kind here that is written without easing; child elements of a blend frame are
    // not read.
    return csb::CreateBlendFrame(*_builder, csdFrameIndex(frame), csdTween(frame), &blend);
}

} // namespace studio
