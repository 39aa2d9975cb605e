// The JSON armature config format (".json" and ".exportjson"): armatures, animations, sub-textures
// and the sprite sheets the data needs. Positions are multiplied by the file's content scale,
// angles are radians and the y axis points up. What depends on the data version follows the last
// armature read: below 0.3 key frames carry durations (their indexes are summed), below 1.0 skews
// are unwrapped, and from 1.1 on a node's colour is its "color" member.
#include <rapidjson/document.h>

#include <cstring>

#include "foundation/base/ShellJson.h"
#include "studio/armature/ArmatureConfig.h"
#include "studio/readers/JsonValueHelper.h"

namespace studio {

namespace {

using rapidjson::Value;

// Values are read through the editor readers' typed getters: a missing, null or mistyped member
// gives the default.
const JsonValueHelper& json()
{
    return *JsonValueHelper::getInstance();
}

const Value* memberOf(const Value& object, const char* key)
{
    // Folds a missing member and a JSON null into one null pointer, so callers need a single test.
    // The pointer leads into the document and is good only while that lives.
    const Value& value = json().getSubValue(object, key);
    return value.IsNull() ? nullptr : &value;
}

float numberOf(const Value& object, const char* key, float fallback)
{
    return json().getFloatValue(object, key, fallback);
}

int intOf(const Value& object, const char* key, int fallback)
{
    return json().getIntValue(object, key, fallback);
}

// Only the JSON value true counts as true; a missing or null member gives the fallback.
bool flagOf(const Value& object, const char* key, bool fallback)
{
    return json().getBoolValue(object, key, fallback);
}

std::string textOf(const Value& object, const char* key)
{
    // std::string can't be built from a null pointer, so a null result becomes an empty text here.
    const char* text = json().getStringValue(object, key);
    return text ? std::string(text) : std::string();
}

// Visits nothing when the member is missing or is not an array. A return inside the visitor skips
// just that element: once the entry cap is passed the walk goes on, but each take() refuses.
template <typename Visit> void forEachElement(const Value& object, const char* key, Visit visit)
{
    const Value* array = memberOf(object, key);
    if (!array || !array->IsArray())
        return;
    for (const Value& element : array->GetArray())
        visit(element);
}

// Reads straight into the shared config, which also carries the state between calls: contentScale
// must be set before any node is read, and dataVersion is set by readArmature and steers the
// reading of frames and tracks.
struct JsonReader {
    ParsedConfig& config;

    // Shared by bones and key frames. Only x and y are scaled: x 10 with a content scale of 0.5
    // gives 5, while skews and scale factors are taken as they stand.
    void readNode(const Value& node, PlainPose& pose)
    {
        pose.x = numberOf(node, "x", 0) * config.contentScale;
        pose.y = numberOf(node, "y", 0) * config.contentScale;
        pose.zOrder = intOf(node, "z", 0);
        pose.skewX = numberOf(node, "kX", 0);
        pose.skewY = numberOf(node, "kY", 0);
        pose.scaleX = numberOf(node, "cX", 1.0f);
        pose.scaleY = numberOf(node, "cY", 1.0f);

        const Value* colour = nullptr;
        if (config.dataVersion < 1.1f) {
            if (node.IsArray() && !node.Empty() && node[0].IsObject())
                colour = &node[0];
        } else {
            colour = memberOf(node, "color");
        }
        // The colour flag is set only when a colour object is found. Channels it leaves out become
        // 255, so a colour with just r 10 gives 255, 10, 255, 255 for a, r, g, b.
        if (colour && colour->IsObject()) {
            pose.a = intOf(*colour, "a", 255);
            pose.r = intOf(*colour, "r", 255);
            pose.g = intOf(*colour, "g", 255);
            pose.b = intOf(*colour, "b", 255);
            pose.isUseColorInfo = true;
        }
    }

    void readDisplay(const Value& object, PlainBone& bone)
    {
        PlainDisplay display;
        display.displayType = intOf(object, "displayType", 0);
        switch (display.displayType) {
        case 0: {
            display.displayName = textOf(object, "name");
            const Value* skins = memberOf(object, "skin_data");
            // Only the first skin entry counts. Without one the skin keeps the PlainPose defaults,
            // with scales of 1 and no offset.
            if (skins && skins->IsArray() && !skins->Empty() && (*skins)[0].IsObject()) {
                const Value& skin = (*skins)[0];
                display.skin.x = numberOf(skin, "x", 0) * config.contentScale;
                display.skin.y = numberOf(skin, "y", 0) * config.contentScale;
                display.skin.scaleX = numberOf(skin, "cX", 1.0f);
                display.skin.scaleY = numberOf(skin, "cY", 1.0f);
                display.skin.skewX = numberOf(skin, "kX", 0);
                display.skin.skewY = numberOf(skin, "kY", 0);
            }
            break;
        }
        case 1:
            display.displayName = textOf(object, "name");
            break;
        case 2:
            display.displayName = textOf(object, "plist");
            // The name is only marked as a file here, because resolving it needs FileUtils;
            // makeDisplay does that on the main thread.
            display.nameIsFile = true;
            break;
        default:
            break;
        }
        // A display of an unknown type is added too, with an empty name, so the displays after it
        // keep their place in the list.
        bone.displays.push_back(std::move(display));
    }

    void readArmature(const Value& object)
    {
        PlainArmature armature;
        armature.name = textOf(object, "name");
        armature.dataVersion = numberOf(object, "version", 0.1f);
        // Set before the bones are read, since readNode tests it. It then stays in force for the
        // animations: after armatures of version 1.0 and 0.2, every animation in the file is read
        // as 0.2. A missing version counts as 0.1.
        config.dataVersion = armature.dataVersion;
        forEachElement(object, "bone_data", [&](const Value& boneObject) {
            // The type is tested first, so elements that aren't objects use up no entries.
            if (!boneObject.IsObject() || !config.take())
                return;
            PlainBone bone;
            readNode(boneObject, bone.pose);
            bone.name = textOf(boneObject, "name");
            bone.parentName = textOf(boneObject, "parent");
            forEachElement(boneObject, "display_data", [&](const Value& displayObject) {
                if (displayObject.IsObject() && config.take())
                    readDisplay(displayObject, bone);
            });
            armature.bones.push_back(std::move(bone));
        });
        config.armatures.push_back(std::move(armature));
    }

    // Must run after the armatures, because the data version decides which timing member is read.
    void readFrame(const Value& object, PlainFrame& frame)
    {
        readNode(object, frame.pose);
        frame.tweenEasing = intOf(object, "twE", 0);
        frame.displayIndex = intOf(object, "dI", 0);
        frame.blendSrc = static_cast<unsigned int>(intOf(object, "bd_src", 1));
        frame.blendDst = static_cast<unsigned int>(intOf(object, "bd_dst", 771));
        frame.isTween = flagOf(object, "tweenFrame", true);
        frame.eventName = textOf(object, "evt");
        // Just one of the two is read. Below 0.3 the index stays 0 until makeTrack sums the
        // durations; from 0.3 on the index comes from the file and the duration keeps its default
        // of 1.
        if (config.dataVersion < 0.3f)
            frame.duration = intOf(object, "dr", 1);
        else
            frame.frameIndex = intOf(object, "fi", 0);
        const Value* params = memberOf(object, "twEP");
        // The whole list is counted in one step, so a key gets all its parameters or none.
        if (params && params->IsArray() && config.take(params->Size())) {
            // A parameter that is not a number becomes 0, which keeps the later ones in position:
            // 1, "x", 3 is read as 1, 0, 3.
            for (const Value& param : params->GetArray())
                frame.easingParams.push_back(param.IsNumber() ? static_cast<float>(param.GetDouble()) : 0.0f);
        }
    }

    // Leaves posesInArmatureSpace false, so makeMovement looks for no parent track and the keys
    // keep the poses written in the file.
    void readMovement(const Value& object, PlainMovement& movement)
    {
        movement.loop = flagOf(object, "lp", true);
        movement.durationTween = intOf(object, "drTW", 0);
        movement.durationTo = intOf(object, "to", 0);
        movement.duration = intOf(object, "dr", 0);
        movement.scale = numberOf(object, "sc", 1.0f);
        movement.tweenEasing = intOf(object, "twE", 0);
        movement.name = textOf(object, "name");
        forEachElement(object, "mov_bone_data", [&](const Value& trackObject) {
            if (!trackObject.IsObject() || !config.take())
                return;
            PlainTrack track;
            track.delay = numberOf(trackObject, "dl", 0);
            track.name = textOf(trackObject, "name");
            // Both flags are carried out later by makeTrack. Version 0.2 sets both, 0.5 only the
            // unwrapping, and 1.0 neither.
            track.sumDurations = config.dataVersion < 0.3f;
            track.unwrapSkews = config.dataVersion < 1.0f;
            forEachElement(trackObject, "frame_data", [&](const Value& frameObject) {
                if (!frameObject.IsObject() || !config.take())
                    return;
                PlainFrame frame;
                readFrame(frameObject, frame);
                track.frames.push_back(std::move(frame));
            });
            movement.tracks.push_back(std::move(track));
        });
    }

    void readAnimation(const Value& object)
    {
        PlainAnimation animation;
        animation.name = textOf(object, "name");
        // A movement refused by the cap is left out, but the animation is still added with those
        // read before it.
        forEachElement(object, "mov_data", [&](const Value& movementObject) {
            if (!movementObject.IsObject() || !config.take())
                return;
            PlainMovement movement;
            readMovement(movementObject, movement);
            animation.movements.push_back(std::move(movement));
        });
        config.animations.push_back(std::move(animation));
    }

    void readTexture(const Value& object)
    {
        PlainTexture texture;
        texture.name = textOf(object, "name");
        texture.width = numberOf(object, "width", 0);
        texture.height = numberOf(object, "height", 0);
        // A missing pivot gives 0 here and not the 0.5 PlainTexture starts with, since the
        // fallback overwrites the member's default. Sizes and vertices are not multiplied by the
        // content scale.
        texture.pivotX = numberOf(object, "pX", 0);
        texture.pivotY = numberOf(object, "pY", 0);
        forEachElement(object, "contour_data", [&](const Value& contourObject) {
            if (!contourObject.IsObject() || !config.take())
                return;
            std::vector<engine::Vec2> vertices;
            const Value* list = memberOf(contourObject, "vertex");
            if (list && list->IsArray() && config.take(list->Size())) {
                // Goes through the list backwards, so vertices A, B, C are stored as C, B, A. The
                // index is unsigned, so it is tested before it is lowered: a size of 3 visits 2,
                // 1, 0, and a size of 0 visits nothing.
                for (rapidjson::SizeType i = list->Size(); i-- > 0;) {
                    const Value& vertex = (*list)[i];
                    // A vertex that is not an object becomes the point (0, 0), so the contour
                    // keeps its number of vertices.
                    vertices.emplace_back(vertex.IsObject() ? numberOf(vertex, "x", 0) : 0.0f,
                                          vertex.IsObject() ? numberOf(vertex, "y", 0) : 0.0f);
                }
            }
            // A contour whose list is missing or was refused by the cap is still added, without
            // vertices.
            texture.contours.push_back(std::move(vertices));
        });
        config.textures.push_back(std::move(texture));
    }
};

} // namespace

void parseJsonConfig(const char* text, size_t size, ParsedConfig& config)
{
    if (!text)
        return;
    // Skips a UTF-8 byte order mark, which Parse would report as an error. The size is tested
    // first so that memcmp does not read past a shorter text.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        size -= 3;
    }
    const std::string body(text, size);
    // The depth is checked before parsing because rapidjson's default parser recurses with each
    // level, and a deeply nested text could exhaust the stack.
    if (!engine::shelljson::depthWithin(body, engine::shelljson::kMaxJsonDepth)) {
        config.problems.push_back("nesting deeper than " + std::to_string(engine::shelljson::kMaxJsonDepth) +
                                  " levels");
        return;
    }
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    // Text that does not parse, or whose root is not an object, leaves the config without entries,
    // so makeConfigRecords registers nothing from it.
    if (document.HasParseError() || !document.IsObject())
        return;

    // Set before any reading: the field starts at 0, which would put every position at the origin.
    config.contentScale = numberOf(document, "content_scale", 1.0f);
    // Makes loadSheet test each listed sheet on disk first and pass over those that are missing.
    config.checkSheets = true;
    JsonReader reader{config};
    // Members are fetched by key, so armatures come first here even where the file lists them
    // last. Animations rely on this, because the data version comes from the armatures.
    forEachElement(document, "armature_data", [&](const Value& object) {
        if (object.IsObject() && config.take())
            reader.readArmature(object);
    });
    forEachElement(document, "animation_data", [&](const Value& object) {
        if (object.IsObject() && config.take())
            reader.readAnimation(object);
    });
    forEachElement(document, "texture_data", [&](const Value& object) {
        if (object.IsObject() && config.take())
            reader.readTexture(object);
    });
    const Value* sheets = memberOf(document, "config_file_path");
    if (sheets && sheets->IsArray()) {
        for (const Value& sheet : sheets->GetArray()) {
            // Unlike the loops above, this one stops at the first entry that is not a string:
            // "a.png", 5, "b.png" brings only the sheet "a".
            if (!sheet.IsString() || !config.take())
                break;
            // The suffix goes because loadSheet adds both of its own: "hero0.plist" and
            // "hero0.png" each give "hero0".
            config.sheets.push_back(withoutSuffix(std::string(sheet.GetString(), sheet.GetStringLength())));
        }
    }
}

} // namespace studio
