// The XML armature config format: armatures (bone trees with displays), animations (movements with
// per-bone key frames in armature space) and a texture atlas (anchors and collision contours).
// Angles are degrees and the y axis points down; tool versions from 2.0 on name positions
// "engine_x", "engine_y", "engine_pX" and "engine_pY".
#include <tinyxml2.h>

#include <cmath>
#include <cstring>

#include "foundation/base/Utils.h"
#include "studio/armature/ArmatureConfig.h"

namespace studio {

namespace {

using tinyxml2::XMLElement;

// Parses an XML armature config and appends its armatures, animations and textures to a plain
// config structure. The entry point reads the tool version first, because it decides which
// attribute names the reader looks up, then walks the three top-level sections through a shared
// child visitor that accepts a missing parent. Each nested element is filled in a local record and
// moved into its owner once its children have been read. Elements that become records must first
// be admitted by the config's take(); a refusal skips that element with everything beneath it, and
// the walk goes on to its siblings.
template <typename Visit> void forEachChild(const XMLElement* parent, const char* name, Visit visit)
{
    if (!parent)
        return;
    for (const XMLElement* child = parent->FirstChildElement(name); child;
         child = child->NextSiblingElement(name))
        visit(child);
}

// A missing attribute leaves target alone, so the record's preset value stands.
void readText(const XMLElement* element, const char* name, std::string& target)
{
    if (const char* text = element->Attribute(name))
        target = text;
}

void readInt(const XMLElement* element, const char* name, int& target)
{
    int value = 0;
    // The value goes through a local, so a missing or unreadable attribute cannot disturb the
    // preset in target.
    if (element->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS)
        target = value;
}

// The result tells callers whether a value was read, so that they flip signs or convert units only
// on values from the file and not on presets.
bool readFloat(const XMLElement* element, const char* name, float& target)
{
    float value = 0;
    if (element->QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        return false;
    target = value;
    return true;
}

// "NaN" is no easing; 2 is stored as 3.
void readEasing(const XMLElement* element, int& target)
{
    const char* text = element->Attribute("twE");
    if (!text)
        return;
    // This test comes first because the text is not an integer: readInt would fail on it and leave
    // the previous easing in place instead of 0.
    if (std::strcmp(text, "NaN") == 0) {
        target = 0;
        return;
    }
    int value = target;
    readInt(element, "twE", value);
    target = value == 2 ? 3 : value;
}

void readBlend(int type, PlainFrame& frame)
{
    switch (type) {
    case 3:
        frame.blendSrc = 774;
        frame.blendDst = 771;
        break;
    case 5:
        frame.blendSrc = 1;
        frame.blendDst = 769;
        break;
    case 8:
        frame.blendSrc = 770;
        frame.blendDst = 1;
        break;
    // Every type without a case of its own gets this pair. A frame without a readable "bd" never
    // reaches this function and keeps its preset factors.
    default:
        frame.blendSrc = 1;
        frame.blendDst = 771;
        break;
    }
}

struct XmlReader {
    ParsedConfig& config;
    bool engineKeys = false;

    // Only the position names of frames and anchors depend on the tool version; the other
    // attributes are read under one name.
    const char* key(const char* plain, const char* engine) const { return engineKeys ? engine : plain; }

    void readArmature(const XMLElement* element)
    {
        PlainArmature armature;
        readText(element, "name", armature.name);
        forEachChild(element, "b", [&](const XMLElement* boneElement) {
            if (!config.take())
                return;
            PlainBone bone;
            readText(boneElement, "name", bone.name);
            readText(boneElement, "parent", bone.parentName);
            // Of the bone's pose only the z order is read here; its transform and colour keep
            // their presets.
            readInt(boneElement, "z", bone.pose.zOrder);
            forEachChild(boneElement, "d", [&](const XMLElement* displayElement) {
                if (!config.take())
                    return;
                PlainDisplay display;
                int isArmature = 0;
                readInt(displayElement, "isArmature", isArmature);
                // The values match DISPLAY_ARMATURE and DISPLAY_SPRITE. A missing attribute counts
                // as a sprite, and this format yields no other display kind.
                display.displayType = isArmature != 0 ? 1 : 0;
                readText(displayElement, "name", display.displayName);
                bone.displays.push_back(std::move(display));
            });
            armature.bones.push_back(std::move(bone));
        });
        config.armatures.push_back(std::move(armature));
    }

    void readFrame(const XMLElement* element, PlainFrame& frame)
    {
        readText(element, "mov", frame.movementName);
        readText(element, "evt", frame.eventName);
        readText(element, "sd", frame.soundName);
        readText(element, "sdE", frame.soundEffectName);
        // The match is exact, so "true" in lower case turns tweening off, while a missing
        // attribute keeps the preset.
        if (const char* tween = element->Attribute("tweenFrame"))
            frame.isTween = std::strcmp(tween, "True") == 0;
        PlainPose& pose = frame.pose;
        readFloat(element, key("x", "engine_x"), pose.x);
        // The file's y axis points down, so the sign is flipped to make y grow upwards.
        if (readFloat(element, key("y", "engine_y"), pose.y))
            pose.y = -pose.y;
        readFloat(element, "cX", pose.scaleX);
        readFloat(element, "cY", pose.scaleY);
        if (readFloat(element, "kX", pose.skewX))
            pose.skewX *= kDegreesToRadians;
        // Only this skew changes sign along with the unit. A plain rotation written as kX 30 and
        // kY 30 becomes about 0.52 and -0.52, the skewX == -skewY form that the matrix code treats
        // as a rotation.
        if (readFloat(element, "kY", pose.skewY))
            pose.skewY *= -kDegreesToRadians;
        int duration = 0;
        // Presence is recorded separately, since the duration value alone cannot tell an explicit
        // number from the preset.
        if (element->QueryIntAttribute("dr", &duration) == tinyxml2::XML_SUCCESS) {
            frame.duration = duration;
            frame.durationGiven = true;
        }
        readInt(element, "dI", frame.displayIndex);
        readInt(element, "z", pose.zOrder);
        readFloat(element, "twR", pose.tweenRotate);
        int blend = 0;
        if (element->QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS)
            readBlend(blend, frame);
        readEasing(element, frame.tweenEasing);

        if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
            struct Channel {
                const char* offset;
                const char* multiplier;
                int& target;
            };
            // Each entry refers straight to a field of the frame's pose, so the loop below writes
            // its results in place.
            const Channel channels[] = {
                {"a", "aM", pose.a}, {"r", "rM", pose.r}, {"g", "gM", pose.g}, {"b", "bM", pose.b}};
            for (const Channel& channel : channels) {
                // These defaults apply per attribute, so a channel with neither one is computed as
                // 100. A multiplier of 50 with offset 10 gives 137.5 before clampToInt makes it an
                // integer.
                int offset = 100;
                int multiplier = 0;
                readInt(colour, channel.offset, offset);
                readInt(colour, channel.multiplier, multiplier);
                channel.target = engine::utils::clampToInt(multiplier * 2.55 + offset);
            }
            pose.isUseColorInfo = true;
        }
    }

    void readTrack(const XMLElement* element, PlainTrack& track)
    {
        readFloat(element, "sc", track.scale);
        float delay = 0;
        // Positive delays are stored one lower: 1 becomes 0 and 1.25 becomes 0.25, while 0 and
        // negative values stay as they are.
        if (readFloat(element, "dl", delay))
            track.delay = delay > 0 ? delay - 1 : delay;
        readText(element, "name", track.name);
        // These are marks only: this reader neither totals the durations nor shifts the skews
        // itself.
        track.sumDurations = true;
        track.unwrapSkews = true;
        forEachChild(element, "f", [&](const XMLElement* frameElement) {
            if (!config.take())
                return;
            PlainFrame frame;
            readFrame(frameElement, frame);
            track.frames.push_back(std::move(frame));
        });
    }

    void readAnimation(const XMLElement* element)
    {
        PlainAnimation animation;
        readText(element, "name", animation.name);
        forEachChild(element, "mov", [&](const XMLElement* movElement) {
            if (!config.take())
                return;
            PlainMovement movement;
            // Key-frame poses are stored just as the file gives them, relative to the armature and
            // not to the parent bone, and this mark records that.
            movement.posesInArmatureSpace = true;
            readText(movElement, "name", movement.name);
            readInt(movElement, "dr", movement.duration);
            readInt(movElement, "to", movement.durationTo);
            readInt(movElement, "drTW", movement.durationTween);
            int loop = 0;
            // Any non-zero number means looping; without a readable "lp" the preset holds.
            if (movElement->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
                movement.loop = loop != 0;
            readEasing(movElement, movement.tweenEasing);
            forEachChild(movElement, "b", [&](const XMLElement* trackElement) {
                if (!config.take())
                    return;
                PlainTrack track;
                readTrack(trackElement, track);
                movement.tracks.push_back(std::move(track));
            });
            animation.movements.push_back(std::move(movement));
        });
        config.animations.push_back(std::move(animation));
    }

    void readTexture(const XMLElement* element)
    {
        PlainTexture texture;
        readText(element, "name", texture.name);
        float pX = 0, pY = 0, width = 0, height = 0;
        readFloat(element, key("pX", "engine_pX"), pX);
        readFloat(element, key("pY", "engine_pY"), pY);
        readFloat(element, "width", width);
        readFloat(element, "height", height);
        // A zero size leaves the anchor in the middle rather than making it NaN.
        const float pivotX = pX / width;
        // The anchor is measured from the top in the file and from the bottom here: height 100
        // with pY 25 gives 0.75. A missing pY therefore gives 1.
        const float pivotY = (height - pY) / height;
        if (width != 0 && std::isfinite(pivotX))
            texture.pivotX = pivotX;
        // The axes are judged separately, so a zero height does not discard a usable pivotX.
        if (height != 0 && std::isfinite(pivotY))
            texture.pivotY = pivotY;
        forEachChild(element, "con", [&](const XMLElement* contourElement) {
            if (!config.take())
                return;
            std::vector<engine::Vec2> vertices;
            forEachChild(contourElement, "con_vt", [&](const XMLElement* vertexElement) {
                if (!config.take())
                    return;
                float x = 0, y = 0;
                readFloat(vertexElement, "x", x);
                readFloat(vertexElement, "y", y);
                // Contour points get the same vertical flip as frame positions. The order of the
                // vertices is kept, as it defines the polygon's outline.
                vertices.emplace_back(x, -y);
            });
            texture.contours.push_back(std::move(vertices));
        });
        config.textures.push_back(std::move(texture));
    }
};

} // namespace

void parseXmlConfig(const char* text, size_t size, ParsedConfig& config)
{
    // The document owns the text that attribute pointers refer to and goes away on return, which
    // is why the readers copy strings into the records.
    tinyxml2::XMLDocument document;
    // Empty or malformed input returns before anything is written, so config stays as the caller
    // passed it.
    if (!text || size == 0 || document.Parse(text, size) != tinyxml2::XML_SUCCESS)
        return;
    const XMLElement* root = document.RootElement();
    if (!root)
        return;
    readFloat(root, "version", config.toolVersion);
    // The version has to be read before this point, as the choice of names is fixed here. Without
    // a version attribute, the value already in config.toolVersion decides.
    XmlReader reader{config, config.toolVersion >= 2.0f};
    // Only the first element of each section name is used, and an absent section simply adds no
    // records.
    forEachChild(root->FirstChildElement("armatures"), "armature", [&](const XMLElement* element) {
        if (config.take())
            reader.readArmature(element);
    });
    forEachChild(root->FirstChildElement("animations"), "animation", [&](const XMLElement* element) {
        if (config.take())
            reader.readAnimation(element);
    });
    forEachChild(root->FirstChildElement("TextureAtlas"), "SubTexture", [&](const XMLElement* element) {
        if (config.take())
            reader.readTexture(element);
    });
}

} // namespace studio
