// The binary armature config format (".csb"): the JSON document of the JSON format stored as an
// old binary JSON tree. Every value is text: numbers convert like the engine's decimal
// conversion, integers like atoi. Members are found by key, except in armature, display and
// vertex objects, which are read by position (counted from 1); a position the object does not
// have reads as absent.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/base/Utils.h"
#include "studio/armature/ArmatureConfig.h"
#include "studio/readers/BinaryJsonLoader.h"

namespace studio {

namespace {

// Walks a loaded binary JSON tree and fills the plain records of a ParsedConfig. parseBinaryConfig
// hands each armature, animation and texture object to its reader, which goes down through bones
// and displays, movements, tracks and frames, or contours, and appends each finished record to its
// parent. The readers share two values through config: contentScale, which multiplies positions,
// and dataVersion, which readArmature sets and the frame and track readers consult, so armatures
// have to come before the animations that depend on their version. config.take is asked before
// list elements are read, and a refusal drops that element.
struct BinaryReader {
    const BinaryJsonLoader& loader;
    ParsedConfig& config;

    // A missing value becomes empty text, so the comparisons and conversions built on this never
    // receive a null pointer. As an integer it reads as 0.
    const char* valueOf(const BinaryJsonNode& node) const
    {
        const char* text = node.getValue(&loader);
        return text ? text : "";
    }
    // A node without a name matches no key.
    bool keyIs(const BinaryJsonNode& node, const char* key) const
    {
        const char* name = node.getName(&loader);
        return name && std::strcmp(name, key) == 0;
    }
    float number(const BinaryJsonNode& node) const
    {
        return static_cast<float>(engine::utils::atof(valueOf(node)));
    }
    // Reads leading digits and ignores what follows, so "12abc" gives 12 and text without digits
    // gives 0. Values beyond int are held at its limits: "3000000000" gives INT_MAX where long is
    // wider than int, and strtol itself stops at the limit where it is not.
    int integer(const BinaryJsonNode& node) const
    {
        errno = 0;
        const long value = std::strtol(valueOf(node), nullptr, 10);
        if (value > INT_MAX)
            return INT_MAX;
        if (value < INT_MIN)
            return INT_MIN;
        return static_cast<int>(value);
    }
    // Flags are true for the exact text "1" only; "true" and "1.0" both read as false.
    bool isOne(const BinaryJsonNode& node) const { return std::strcmp(valueOf(node), "1") == 0; }
    std::string text(const BinaryJsonNode& node) const { return valueOf(node); }

    int count(const BinaryJsonNode& node) const { return node.getChildCount(&loader); }
    // Member `position` (from 1), or null when the node has fewer.
    const BinaryJsonNode* member(const BinaryJsonNode& node, int position) const
    {
        // Checked before the children are touched, as callers pass fixed positions without knowing
        // how many members the object has.
        if (position < 1 || position > count(node))
            return nullptr;
        const BinaryJsonNode* children = node.getChildren(&loader);
        return children ? &children[position - 1] : nullptr;
    }
    // Visits in stored order, and does nothing if the node has no child array. A return inside the
    // visitor ends the work on that child only; the remaining children are still visited.
    template <typename Visit> void forEachMember(const BinaryJsonNode& node, Visit visit) const
    {
        const int members = count(node);
        const BinaryJsonNode* children = node.getChildren(&loader);
        for (int i = 0; children && i < members; ++i)
            visit(children[i]);
    }

    // The four children of an object member, in order, as a, r, g, b.
    void readColour(const BinaryJsonNode& colour, PlainPose& pose) const
    {
        // Anything but an object of exactly four members leaves the pose's channels as they were.
        if (colour.getType(&loader) != kBinaryJsonObject || count(colour) != 4)
            return;
        int* channels[] = {&pose.a, &pose.r, &pose.g, &pose.b};
        for (int i = 0; i < 4; ++i)
            *channels[i] = integer(*member(colour, i + 1));
    }

    // Shared by bones and frames. Keys it doesn't know are passed over, because the callers read
    // them from the same object in a pass of their own. Only x and y take the content scale: x
    // "10" at scale 0.5 gives 5, while skews and scale factors stay as written.
    void readNode(const BinaryJsonNode& node, PlainPose& pose) const
    {
        // From version 1.1 the colour is found by its key. In older data it has no fixed key here
        // and is taken from the first member instead.
        const bool colourMember = config.dataVersion >= 1.1f;
        forEachMember(node, [&](const BinaryJsonNode& child) {
            if (keyIs(child, "x"))
                pose.x = number(child) * config.contentScale;
            else if (keyIs(child, "y"))
                pose.y = number(child) * config.contentScale;
            else if (keyIs(child, "z"))
                pose.zOrder = integer(child);
            else if (keyIs(child, "kX"))
                pose.skewX = number(child);
            else if (keyIs(child, "kY"))
                pose.skewY = number(child);
            else if (keyIs(child, "cX"))
                pose.scaleX = number(child);
            else if (keyIs(child, "cY"))
                pose.scaleY = number(child);
            else if (colourMember && keyIs(child, "color")) {
                readColour(child, pose);
                pose.isUseColorInfo = true;
            }
        });
        if (!colourMember) {
            const BinaryJsonNode* first = member(node, 1);
            // A first member without children is a plain value and not a colour, so the pose stays
            // without colour info.
            if (first && count(*first) > 0) {
                readColour(*first, pose);
                pose.isUseColorInfo = true;
            }
        }
    }

    // Position 1 holds the name, 2 the type and 3 the skin list. Unless the second member is
    // really displayType the object is skipped, and displays after it move up one place in
    // bone.displays.
    void readDisplay(const BinaryJsonNode& object, PlainBone& bone) const
    {
        const BinaryJsonNode* type = member(object, 2);
        if (!type || !keyIs(*type, "displayType"))
            return;
        PlainDisplay display;
        display.displayType = integer(*type);
        const BinaryJsonNode* first = member(object, 1);
        switch (display.displayType) {
        case 0: {
            if (first)
                display.displayName = text(*first);
            // Only the first entry of the skin list is used. With no list, or an empty one, the
            // skin keeps its defaults.
            const BinaryJsonNode* skins = member(object, 3);
            const BinaryJsonNode* skin = skins ? member(*skins, 1) : nullptr;
            if (skin) {
                forEachMember(*skin, [&](const BinaryJsonNode& child) {
                    if (keyIs(child, "x"))
                        display.skin.x = number(child);
                    else if (keyIs(child, "y"))
                        display.skin.y = number(child);
                    else if (keyIs(child, "cX"))
                        display.skin.scaleX = number(child);
                    else if (keyIs(child, "cY"))
                        display.skin.scaleY = number(child);
                    else if (keyIs(child, "kX"))
                        display.skin.skewX = number(child);
                    else if (keyIs(child, "kY"))
                        display.skin.skewY = number(child);
                });
                // Scaled once after all members are read, so the result doesn't depend on their
                // order: x "20" at scale 0.5 ends as 10.
                display.skin.x *= config.contentScale;
                display.skin.y *= config.contentScale;
            }
            break;
        }
        case 1:
            if (first)
                display.displayName = text(*first);
            break;
        case 2:
            // This type is looked up by key and not by position, and its name is marked as a file
            // name.
            forEachMember(object, [&](const BinaryJsonNode& child) {
                if (keyIs(child, "plist")) {
                    display.displayName = text(child);
                    display.nameIsFile = true;
                }
            });
            break;
        default:
            break;
        }
        // A type outside 0 to 2 is stored as well, with its number but no name, so the displays
        // after it keep their positions.
        bone.displays.push_back(std::move(display));
    }

    // Reads the version at position 2, the name at 3 and the bones at 4. An absent one leaves the
    // record's default.
    void readArmature(const BinaryJsonNode& object)
    {
        PlainArmature armature;
        if (const BinaryJsonNode* version = member(object, 2))
            armature.dataVersion = number(*version);
        // Must be set before the bones are read, since readNode chooses the colour layout by it.
        // It stays in force for the animations read afterwards, until another armature replaces
        // it.
        config.dataVersion = armature.dataVersion;
        if (const BinaryJsonNode* name = member(object, 3))
            armature.name = text(*name);
        if (const BinaryJsonNode* bones = member(object, 4)) {
            forEachMember(*bones, [&](const BinaryJsonNode& boneObject) {
                if (!config.take())
                    return;
                PlainBone bone;
                // The pose and the bone's own members lie side by side in one object, so it is
                // walked twice.
                readNode(boneObject, bone.pose);
                forEachMember(boneObject, [&](const BinaryJsonNode& child) {
                    if (keyIs(child, "name"))
                        bone.name = text(child);
                    else if (keyIs(child, "parent"))
                        bone.parentName = text(child);
                    else if (keyIs(child, "display_data"))
                        forEachMember(child, [&](const BinaryJsonNode& displayObject) {
                            if (config.take())
                                readDisplay(displayObject, bone);
                        });
                });
                armature.bones.push_back(std::move(bone));
            });
        }
        config.armatures.push_back(std::move(armature));
    }

    // Timing depends on the version: below 0.3 a frame carries its length in "dr", from 0.3 on its
    // position in "fi", and the key of the other scheme is ignored. With version 0.2, "dr" 5 sets
    // duration 5 and "fi" has no effect. Easing parameters are asked for as a whole list, so a
    // frame gets all of them or none.
    void readFrame(const BinaryJsonNode& object, PlainFrame& frame)
    {
        readNode(object, frame.pose);
        forEachMember(object, [&](const BinaryJsonNode& child) {
            if (keyIs(child, "twE"))
                frame.tweenEasing = integer(child);
            else if (keyIs(child, "dI"))
                frame.displayIndex = integer(child);
            else if (keyIs(child, "bd_src"))
                frame.blendSrc = static_cast<unsigned int>(integer(child));
            else if (keyIs(child, "bd_dst"))
                frame.blendDst = static_cast<unsigned int>(integer(child));
            else if (keyIs(child, "tweenFrame"))
                frame.isTween = isOne(child);
            else if (keyIs(child, "evt"))
                frame.eventName = text(child);
            else if (keyIs(child, "dr") && config.dataVersion < 0.3f)
                frame.duration = integer(child);
            else if (keyIs(child, "fi") && config.dataVersion >= 0.3f)
                frame.frameIndex = integer(child);
            else if (keyIs(child, "twEP") && config.take(static_cast<size_t>(count(child))))
                forEachMember(
                    child, [&](const BinaryJsonNode& param) { frame.easingParams.push_back(number(param)); });
        });
    }

    void readTrack(const BinaryJsonNode& object, PlainTrack& track)
    {
        // Follows the same 0.3 limit as readFrame, where frames hold lengths and not positions.
        // Version 0.9, for example, leaves this flag off but turns unwrapSkews on.
        track.sumDurations = config.dataVersion < 0.3f;
        track.unwrapSkews = config.dataVersion < 1.0f;
        forEachMember(object, [&](const BinaryJsonNode& child) {
            if (keyIs(child, "name"))
                track.name = text(child);
            else if (keyIs(child, "dl"))
                track.delay = number(child);
            else if (keyIs(child, "frame_data"))
                forEachMember(child, [&](const BinaryJsonNode& frameObject) {
                    // Asked before the frame is built, so a refused frame costs no reading and the
                    // track goes on with the next one.
                    if (!config.take())
                        return;
                    PlainFrame frame;
                    readFrame(frameObject, frame);
                    track.frames.push_back(std::move(frame));
                });
        });
    }

    // Members may come in any order, and those left out keep the defaults of PlainMovement.
    void readMovement(const BinaryJsonNode& object, PlainMovement& movement)
    {
        forEachMember(object, [&](const BinaryJsonNode& child) {
            if (keyIs(child, "name"))
                movement.name = text(child);
            else if (keyIs(child, "lp"))
                movement.loop = isOne(child);
            else if (keyIs(child, "drTW"))
                movement.durationTween = integer(child);
            else if (keyIs(child, "to"))
                movement.durationTo = integer(child);
            else if (keyIs(child, "dr"))
                movement.duration = integer(child);
            else if (keyIs(child, "sc"))
                movement.scale = number(child);
            else if (keyIs(child, "twE"))
                movement.tweenEasing = integer(child);
            else if (keyIs(child, "mov_bone_data"))
                forEachMember(child, [&](const BinaryJsonNode& trackObject) {
                    if (!config.take())
                        return;
                    PlainTrack track;
                    readTrack(trackObject, track);
                    movement.tracks.push_back(std::move(track));
                });
        });
    }

    // The animation is added even if it has no movements or all of them were refused.
    void readAnimation(const BinaryJsonNode& object)
    {
        PlainAnimation animation;
        forEachMember(object, [&](const BinaryJsonNode& child) {
            if (keyIs(child, "name"))
                animation.name = text(child);
            else if (keyIs(child, "mov_data"))
                forEachMember(child, [&](const BinaryJsonNode& movementObject) {
                    if (!config.take())
                        return;
                    PlainMovement movement;
                    readMovement(movementObject, movement);
                    animation.movements.push_back(std::move(movement));
                });
        });
        config.animations.push_back(std::move(animation));
    }

    // Sizes, pivots and contour points are taken as written; the content scale is not applied to
    // them.
    void readTexture(const BinaryJsonNode& object)
    {
        PlainTexture texture;
        forEachMember(object, [&](const BinaryJsonNode& child) {
            if (keyIs(child, "name"))
                texture.name = text(child);
            else if (keyIs(child, "width"))
                texture.width = number(child);
            else if (keyIs(child, "height"))
                texture.height = number(child);
            else if (keyIs(child, "pX"))
                texture.pivotX = number(child);
            else if (keyIs(child, "pY"))
                texture.pivotY = number(child);
            else if (keyIs(child, "contour_data"))
                forEachMember(child, [&](const BinaryJsonNode& contourObject) {
                    if (config.take())
                        texture.contours.push_back(readContour(contourObject));
                });
        });
        config.textures.push_back(std::move(texture));
    }

    // Uses the first member named "vertex" and ignores later ones. The result is empty if there is
    // none, and the caller still adds the empty contour.
    std::vector<engine::Vec2> readContour(const BinaryJsonNode& object)
    {
        std::vector<engine::Vec2> vertices;
        const int members = count(object);
        for (int i = 1; i <= members; ++i) {
            const BinaryJsonNode* list = member(object, i);
            if (!list || !keyIs(*list, "vertex"))
                continue;
            // Asked for the whole list at once, so a contour is never cut off in the middle.
            if (!config.take(static_cast<size_t>(count(*list))))
                break;
            // Walks from the last vertex to the first, so points stored as A, B, C come out as C,
            // B, A. A missing coordinate counts as 0.
            for (int v = count(*list); v >= 1; --v) {
                const BinaryJsonNode* vertex = member(*list, v);
                const BinaryJsonNode* x = vertex ? member(*vertex, 1) : nullptr;
                const BinaryJsonNode* y = vertex ? member(*vertex, 2) : nullptr;
                vertices.emplace_back(x ? number(*x) : 0.0f, y ? number(*y) : 0.0f);
            }
            break;
        }
        return vertices;
    }
};

} // namespace

// Input that is empty, doesn't load or has no object as its root returns before config is changed.
// The loader lives only for this call, which is enough because names are copied into strings and
// numbers converted while reading.
void parseBinaryConfig(const uint8_t* bytes, size_t size, const std::string& fileName, ParsedConfig& config)
{
    BinaryJsonLoader loader;
    if (!bytes || size == 0 || !loader.readBuffer(bytes, size, fileName))
        return;
    const BinaryJsonNode* root = loader.getRootNode();
    if (!root || root->getType(&loader) != kBinaryJsonObject)
        return;

    BinaryReader reader{loader, config};
    // Reset first, so a document without content_scale is read at scale 1. Members are handled in
    // stored order, so a scale applies to the armatures and animations that come after it.
    config.contentScale = 1.0f;
    reader.forEachMember(*root, [&](const BinaryJsonNode& child) {
        if (reader.keyIs(child, "content_scale"))
            config.contentScale = reader.number(child);
        else if (reader.keyIs(child, "armature_data"))
            reader.forEachMember(child, [&](const BinaryJsonNode& object) {
                if (config.take())
                    reader.readArmature(object);
            });
        else if (reader.keyIs(child, "animation_data"))
            reader.forEachMember(child, [&](const BinaryJsonNode& object) {
                if (config.take())
                    reader.readAnimation(object);
            });
        else if (reader.keyIs(child, "texture_data"))
            reader.forEachMember(child, [&](const BinaryJsonNode& object) {
                if (config.take())
                    reader.readTexture(object);
            });
    });
    // A second pass over the root, so the sheets ask config.take only after the armatures,
    // animations and textures have, wherever config_file_path stands in the document.
    reader.forEachMember(*root, [&](const BinaryJsonNode& child) {
        if (reader.keyIs(child, "config_file_path"))
            reader.forEachMember(child, [&](const BinaryJsonNode& sheet) {
                if (config.take())
                    config.sheets.push_back(withoutSuffix(reader.text(sheet)));
            });
    });
}

} // namespace studio
