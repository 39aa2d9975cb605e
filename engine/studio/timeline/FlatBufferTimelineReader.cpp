// Reading a scene buffer's timeline action: its timelines, each typed frame with its easing, and
// the named animations.
#include "studio/timeline/FlatBufferTimelineReader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/timeline/ActionTimeline.h"

namespace studio {
namespace timeline {

namespace {

// The common fields of every frame table: index, tween and easing.
template <typename Table> void readFrameBase(Frame* frame, const Table* table, bool withEasing)
{
    // The cast to unsigned wraps a negative index: -1 would become 4294967295. The frame joins its
    // timeline after this, in readTimeline, so setFrameIndex just stores the number here and does
    // not ask a timeline to reorder it.
    frame->setFrameIndex(static_cast<unsigned int>(table->frameIndex()));
    frame->setTween(table->tween());
    // Alpha and BlendFunc frames pass false and keep the tween type they were created with, even
    // if their table carries easing data. Their table types still need an easingData() accessor,
    // because the template is compiled whole for them.
    if (!withEasing)
        return;
    const csb::EasingData* easing = table->easingData();
    if (!easing)
        return;
    frame->setTweenType(easing->type());
    // Points are flattened as x then y, so (0.1, 0.2) and (0.3, 0.4) become 0.1, 0.2, 0.3, 0.4.
    // Without a point list the parameters are not set; Frame::easePercent tests for empty ones and
    // pads a short custom curve.
    if (const auto* points = easing->points()) {
        std::vector<float> params;
        params.reserve(points->size() * 2);
        for (const csb::Position* point : *points) {
            params.push_back(point->x());
            params.push_back(point->y());
        }
        frame->setEasingParams(params);
    }
}

// An absent string field in a FlatBuffers table reads as a null pointer. Turning it into an empty
// string lets callers test one condition for both missing and blank text.
std::string textOf(const flatbuffers::String* text)
{
    return text ? text->str() : std::string();
}

std::string resolvedSceneFile(const std::string& name, const std::string& fileName)
{
    return resolveSceneFile("TimelineActionCache", "texture file", name, fileName);
}

// The result is the name that TextureFrame::onFrameEnter looks up later: a full path for type 0, a
// sprite frame name for type 1. It is empty for a missing resource, another type or a file that
// does not resolve.
std::string textureNameOf(const csb::ResourceData* resource, const std::string& fileName)
{
    if (!resource)
        return std::string();
    const std::string path = textOf(resource->path());
    switch (resource->resourceType()) {
    case 0: {
        const std::string file = resolvedSceneFile(path, fileName);
        return file.empty() ? std::string() : engine::FileUtils::getInstance()->fullPathForFilename(file);
    }
    // The resolved plist name only decides whether the path is used. The path itself is returned
    // unresolved, since it serves as a key in the sprite frame cache and not as a file name.
    case 1:
        // A frame of a sprite sheet: the name is looked up when the frame is entered.
        return resolvedSceneFile(textOf(resource->plistFile()), fileName).empty() ? std::string() : path;
    default:
        return std::string();
    }
}

// The property name selects both the table to read and the frame class to create. Null comes back
// for missing data, a table that does not match the property, a failed create or an unknown
// property, and readTimeline passes it on to addFrame untested.
Frame* readFrame(const std::string& property, const csb::Frame* data, const std::string& fileName)
{
    if (!data)
        return nullptr;
    if (property == "VisibleForFrame") {
        const csb::BoolFrame* table = data->boolFrame();
        VisibleFrame* frame = table ? VisibleFrame::create() : nullptr;
        // The frame is created only when the table exists, so this one test covers both pointers.
        // The branches below that read a single kind of frame follow the same pattern.
        if (frame) {
            frame->setVisible(table->value());
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    if (property == "Position") {
        const csb::PointFrame* table = data->pointFrame();
        PositionFrame* frame = table ? PositionFrame::create() : nullptr;
        if (frame) {
            // A table without a position leaves the frame at the position it was created with; the
            // common fields are still read.
            if (const csb::Position* position = table->position())
                frame->setPosition(engine::Vec2(position->x(), position->y()));
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    // Three properties share the ScaleFrame table, whose pair is read as scale, rotation skew or
    // anchor. Under "AnchorPoint", scaleX 0.5 and scaleY 1 give the anchor (0.5, 1).
    if (property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
        const csb::ScaleFrame* table = data->scaleFrame();
        if (!table)
            return nullptr;
        const csb::Scale* scale = table->scale();
        Frame* frame = nullptr;
        if (property == "Scale") {
            ScaleFrame* scaleFrame = ScaleFrame::create();
            if (scaleFrame && scale) {
                scaleFrame->setScaleX(scale->scaleX());
                scaleFrame->setScaleY(scale->scaleY());
            }
            frame = scaleFrame;
        } else if (property == "RotationSkew") {
            RotationSkewFrame* skewFrame = RotationSkewFrame::create();
            if (skewFrame && scale) {
                // The pair is stored in the skew fields; RotationSkewFrame::setOnNode later writes
                // them to the node as rotation skew.
                skewFrame->setSkewX(scale->scaleX());
                skewFrame->setSkewY(scale->scaleY());
            }
            frame = skewFrame;
        } else {
            AnchorPointFrame* anchorFrame = AnchorPointFrame::create();
            if (anchorFrame && scale)
                anchorFrame->setAnchorPoint(engine::Vec2(scale->scaleX(), scale->scaleY()));
            frame = anchorFrame;
        }
        if (frame)
            readFrameBase(frame, table, true);
        return frame;
    }
    if (property == "CColor") {
        const csb::ColorFrame* table = data->colorFrame();
        ColorFrame* frame = table ? ColorFrame::create() : nullptr;
        if (frame) {
            if (const csb::Color* color = table->color())
                frame->setColor(engine::Color3B(color->r(), color->g(), color->b()));
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    if (property == "FrameEvent") {
        const csb::EventFrame* table = data->eventFrame();
        EventFrame* frame = table ? EventFrame::create() : nullptr;
        if (frame) {
            const std::string event = textOf(table->value());
            if (!event.empty())
                frame->setEvent(event);
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    if (property == "FileData") {
        const csb::TextureFrame* table = data->textureFrame();
        TextureFrame* frame = table ? TextureFrame::create() : nullptr;
        if (frame) {
            frame->setTextureName(textureNameOf(table->textureFile(), fileName));
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    if (property == "Alpha") {
        const csb::IntFrame* table = data->intFrame();
        AlphaFrame* frame = table ? AlphaFrame::create() : nullptr;
        if (frame) {
            // Only the low 8 bits count: 255 stays 255, 256 becomes 0 and -1 becomes 255. Going
            // through uint32_t first makes the result defined for negative values too.
            frame->setAlpha(static_cast<uint8_t>(static_cast<uint32_t>(table->value()) & 0xFFu));
            readFrameBase(frame, table, false);
        }
        return frame;
    }
    if (property == "ZOrder") {
        // This is the same table as for Alpha, but here the value keeps its full range and the
        // easing is read.
        const csb::IntFrame* table = data->intFrame();
        ZOrderFrame* frame = table ? ZOrderFrame::create() : nullptr;
        if (frame) {
            frame->setZOrder(table->value());
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    if (property == "ActionValue") {
        const csb::InnerActionFrame* table = data->innerActionFrame();
        InnerActionFrame* frame = table ? InnerActionFrame::create() : nullptr;
        if (frame) {
            // The number is not range-checked. One that is none of SingleFrame, LoopAction and
            // NoLoopAction makes onFrameEnter play nothing.
            frame->setInnerActionType(static_cast<InnerActionType>(table->innerActionType()));
            // This must come before setAnimationName, which ignores the name while the frame is
            // not in name mode. The frame range is then found by name each time the frame is
            // entered.
            frame->setEnterWithName(true);
            frame->setAnimationName(textOf(table->currentAnimationName()));
            frame->setSingleFrameIndex(table->singleFrameIndex());
            readFrameBase(frame, table, true);
        }
        return frame;
    }
    if (property == "BlendFunc") {
        const csb::BlendFrame* table = data->blendFrame();
        BlendFuncFrame* frame = table ? BlendFuncFrame::create() : nullptr;
        if (frame) {
            // The two factors are passed on as plain numbers with no mapping, so the file has to
            // hold OpenGL's own values.
            if (const csb::BlendFunc* blend = table->blendFunc())
                frame->setBlendFunc(
                    engine::BlendFunc{static_cast<GLenum>(blend->src()), static_cast<GLenum>(blend->dst())});
            readFrameBase(frame, table, false);
        }
        return frame;
    }
    return nullptr;
}

// One property applies to the whole timeline and decides the kind of all its frames. A timeline
// without a property is dropped, while one with an unknown property is still created, although
// readFrame gives null for each of its entries.
Timeline* readTimeline(const csb::TimeLine* data, const std::string& fileName)
{
    const std::string property = textOf(data->property());
    if (property.empty())
        return nullptr;
    Timeline* timeline = Timeline::create();
    if (!timeline)
        return nullptr;
    timeline->setActionTag(data->actionTag());
    if (const auto* frames = data->frames())
        for (const csb::Frame* frameData : *frames)
            timeline->addFrame(readFrame(property, frameData, fileName));
    return timeline;
}

} // namespace

ActionTimeline* createActionFromCsbBuffer(const void* bytes, size_t size, const std::string& fileName)
{
    ENGINE_FAIL_IF(!bytes || size == 0, nullptr, "TimelineActionCache: %s: no bytes", fileName.c_str());
    // The root points into the bytes held by this object, so the action has to be built before it
    // goes out of scope. What the action keeps must be copied out, as textOf does for strings.
    const SceneBytes scene(bytes, size);
    ENGINE_FAIL_IF(!scene.get(), nullptr, "TimelineActionCache: %s: out of memory", fileName.c_str());
    const csb::CsbRoot* root = verifiedSceneRoot(scene);
    ENGINE_FAIL_IF(!root, nullptr, "TimelineActionCache: %s: not a scene file (its tables do not check out)",
                   fileName.c_str());
    return createActionFromCsbRoot(root, fileName);
}

ActionTimeline* createActionFromCsbRoot(const csb::CsbRoot* root, const std::string& fileName)
{
    ActionTimeline* action = ActionTimeline::create();
    // A null root gives the action just as created, so a null result from this function means that
    // creation failed.
    if (!action || !root)
        return action;
    const csb::NodeAction* nodeAction = root->action();
    if (nodeAction) {
        action->setDuration(nodeAction->duration());
        action->setTimeSpeed(nodeAction->speed());
    } else {
        // Without an action table the speed is set to 0 and the duration stays as created.
        action->setTimeSpeed(0.0f);
    }

    // Named animations hang on the root and not on the action table, so they are read before the
    // return below and survive in a scene without timelines.
    if (const auto* animations = root->animationList())
        for (const csb::AnimationInfoTable* info : *animations)
            action->addAnimationInfo(
                AnimationInfo(textOf(info->name()), info->startIndex(), info->endIndex()));

    if (!nodeAction || !nodeAction->timeLines())
        return action;
    // Added ordered by property, the file's order kept among equal ones: the order of stepping.
    struct Read {
        std::string property;
        Timeline* timeline;
    };
    std::vector<Read> timelines;
    for (const csb::TimeLine* data : *nodeAction->timeLines())
        if (Timeline* timeline = readTimeline(data, fileName))
            timelines.push_back({textOf(data->property()), timeline});
    // Stability matters when several timelines share a property: Scale A, Position, Scale B
    // becomes Position, Scale A, Scale B. An unstable sort could swap the two Scale timelines and
    // so change the stepping order.
    std::stable_sort(timelines.begin(), timelines.end(),
                     [](const Read& a, const Read& b) { return a.property < b.property; });
    for (const Read& read : timelines)
        action->addTimeline(read.timeline);
    return action;
}

} // namespace timeline
} // namespace studio
