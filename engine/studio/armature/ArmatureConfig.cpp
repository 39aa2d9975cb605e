// The parsers of armature config files (XML, JSON and the old binary tree) into plain values, and
// makeConfigRecords, which makes the records from them on the main thread.
//
// Sections: [Shared helpers] [Records from plain values]
#include "studio/armature/ArmatureConfig.h"

#include <unordered_map>

#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "foundation/base/Value.h"
#include "platform/FileUtils.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/ArmatureRecords.h"
#include "studio/armature/ArmatureTransformMath.h"

namespace studio {

// ---- [Shared helpers] ---------------------------------------------------------------------------

bool ParsedConfig::take(size_t count)
{
    // The count runs up to kMaxConfigEntries, and the value one above it means the cap was passed.
    // Comparing with the room left, not with entries + count, keeps a huge count from wrapping
    // around size_t. With 1048570 entries counted, take(6) succeeds and fills the cap of 1048576
    // exactly.
    if (entries <= kMaxConfigEntries && count <= kMaxConfigEntries - entries) {
        entries += count;
        return true;
    }
    // The first refusal notes the problem and moves the count past the cap, so every later call
    // fails at once and adds no second line. A refused take(10) at 1048570 therefore also stops a
    // later take(1) that would have fitted.
    if (entries <= kMaxConfigEntries) {
        problems.push_back("more than " + std::to_string(kMaxConfigEntries) +
                           " entries; the rest is ignored");
        entries = kMaxConfigEntries + 1;
    }
    return false;
}

std::string configFolderOf(const std::string& path)
{
    // The slash stays in the result so that a name can be appended directly: "a/b/hero.xml" gives
    // "a/b/", and "hero.xml" gives an empty folder.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutSuffix(const std::string& name)
{
    // Only the last suffix goes: "hero.v2.png" gives "hero.v2".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int configTypeOfPath(const std::string& path)
{
    // The suffixes below are compared exactly, in lower case and with their dot, so a match
    // depends on the form getFileExtension returns.
    const std::string suffix = engine::FileUtils::getInstance()->getFileExtension(path);
    if (suffix == ".xml")
        return 0;
    if (suffix == ".json" || suffix == ".exportjson")
        return 1;
    if (suffix == ".csb")
        return 2;
    return -1;
}

void parseConfig(int configType, const std::string& bytes, const std::string& fileName, ParsedConfig& config)
{
    // The -1 of configTypeOfPath has no case of its own and falls to the default together with 0.
    // Each reader borrows the bytes for the length of the call.
    switch (configType) {
    case 1:
        parseJsonConfig(bytes.data(), bytes.size(), config);
        break;
    case 2:
        parseBinaryConfig(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fileName, config);
        break;
    default:
        parseXmlConfig(bytes.data(), bytes.size(), config);
        break;
    }
}

// ---- [Records from plain values] ----------------------------------------------------------------

namespace {

// Bones, key frames and sprite skins all take their pose through here. Every field of PlainPose is
// copied by hand, so a field added there needs a line here, or the records keep their own default.
void applyPose(const PlainPose& pose, BaseData& record)
{
    record.x = pose.x;
    record.y = pose.y;
    record.zOrder = pose.zOrder;
    record.skewX = pose.skewX;
    record.skewY = pose.skewY;
    record.scaleX = pose.scaleX;
    record.scaleY = pose.scaleY;
    record.tweenRotate = pose.tweenRotate;
    record.isUseColorInfo = pose.isUseColorInfo;
    record.a = pose.a;
    record.r = pose.r;
    record.g = pose.g;
    record.b = pose.b;
}

// A name the file gives, resolved under the config file's folder; empty (with one line) when it
// would leave it.
std::string nameUnderConfig(const ConfigRecordsTarget& target, const std::string& name, const char* what)
{
    std::string why;
    const std::string resolved =
        engine::FileUtils::getInstance()->resolveNameFromData(target.baseFilePath, name, &why);
    // An empty result is the refusal itself, and callers act on it: loadSheet gives up the sheet,
    // while makeDisplay keeps the display with an empty name.
    if (resolved.empty())
        engine::log("Armature: %s: %s %s is refused: %s", target.filename.c_str(), what, name.c_str(),
                    why.c_str());
    return resolved;
}

// Chooses the record class from the type the file gives and returns null only when the allocation
// fails, which makeArmature takes as a display to leave out.
engine::RefPtr<DisplayData> makeDisplay(const PlainDisplay& plain, const ConfigRecordsTarget& target)
{
    engine::RefPtr<DisplayData> display;
    if (plain.displayType == DISPLAY_ARMATURE) {
        display = engine::RefPtr<DisplayData>::adopt(new (std::nothrow) ArmatureDisplayData());
    } else if (plain.displayType == DISPLAY_PARTICLE) {
        display = engine::RefPtr<DisplayData>::adopt(new (std::nothrow) ParticleDisplayData());
    } else {
        // The typed pointer is kept beside the owning RefPtr because skinData belongs to the
        // sprite class and can't be reached through DisplayData.
        auto* sprite = new (std::nothrow) SpriteDisplayData();
        display = engine::RefPtr<DisplayData>::adopt(sprite);
        if (sprite)
            applyPose(plain.skin, sprite->skinData);
    }
    if (!display)
        return nullptr;
    // The type is stored as read, even where the class was chosen by the else branch: type 7 makes
    // a SpriteDisplayData whose displayType is 7.
    display->displayType = plain.displayType;
    // An empty file name skips the resolving, so a display without a particle list logs no
    // refusal.
    display->displayName = plain.nameIsFile && !plain.displayName.empty()
                               ? nameUnderConfig(target, plain.displayName, "particle list")
                               : plain.displayName;
    return display;
}

// Builds the bones with their displays from the inside out. Null means that the armature itself
// could not be allocated; a bone or display that fails is dropped and the rest is kept.
engine::RefPtr<ArmatureData> makeArmature(const PlainArmature& plain, const ConfigRecordsTarget& target)
{
    auto armature = engine::RefPtr<ArmatureData>::adopt(new (std::nothrow) ArmatureData());
    if (!armature)
        return nullptr;
    armature->name = plain.name;
    armature->dataVersion = plain.dataVersion;
    for (const PlainBone& plainBone : plain.bones) {
        auto bone = engine::RefPtr<BoneData>::adopt(new (std::nothrow) BoneData());
        if (!bone)
            continue;
        applyPose(plainBone.pose, *bone);
        bone->name = plainBone.name;
        bone->parentName = plainBone.parentName;
        for (const PlainDisplay& plainDisplay : plainBone.displays) {
            if (engine::RefPtr<DisplayData> display = makeDisplay(plainDisplay, target))
                bone->addDisplayData(display);
        }
        armature->addBoneData(bone);
    }
    return armature;
}

engine::RefPtr<FrameData> makeFrame(const PlainFrame& plain)
{
    auto frame = engine::RefPtr<FrameData>::adopt(new (std::nothrow) FrameData());
    if (!frame)
        return nullptr;
    applyPose(plain.pose, *frame);
    frame->frameIndex = plain.frameIndex;
    frame->duration = plain.duration;
    frame->tweenEasing = plain.tweenEasing;
    // A key without easing parameters passes a count of 0, and data() may be null then. The cap on
    // entries keeps the size well within int.
    frame->setEasingParams(plain.easingParams.data(), static_cast<int>(plain.easingParams.size()));
    frame->isTween = plain.isTween;
    frame->displayIndex = plain.displayIndex;
    frame->blendFunc = {plain.blendSrc, plain.blendDst};
    frame->eventName = plain.eventName;
    frame->movementName = plain.movementName;
    frame->soundName = plain.soundName;
    frame->soundEffectName = plain.soundEffectName;
    return frame;
}

// The armature-space pose of a parent track's key, as the child's keys are made relative to it.
void parentPoseOf(const PlainFrame& parentFrame, BaseData& pose)
{
    pose.x = parentFrame.pose.x;
    pose.y = parentFrame.pose.y;
    pose.skewX = parentFrame.pose.skewX;
    pose.skewY = parentFrame.pose.skewY;
}

// Turns one track's keys into records, in up to three further steps: making poses relative to the
// parent track, summing durations into frame indexes, and closing the track with a last key. The
// parent is the plain track, not its record, so its poses are still in armature space whichever
// track is made first.
engine::RefPtr<MovementBoneData> makeTrack(const PlainTrack& plain, const PlainTrack* parent)
{
    auto track = engine::RefPtr<MovementBoneData>::adopt(new (std::nothrow) MovementBoneData());
    if (!track)
        return nullptr;
    track->name = plain.name;
    track->delay = plain.delay;
    track->scale = plain.scale;

    // The parent track's key that covers each of this track's keys, found by a cursor over time.
    long long total = 0;
    // The parent key under the cursor covers the times from parentStart up to, but not including,
    // parentStart + parentLength. The sums are long long so that many large durations do not
    // overflow an int.
    long long parentStart = 0;
    long long parentLength = 0;
    const PlainFrame* parentFrame = nullptr;
    size_t nextParent = 0;
    for (const PlainFrame& plainFrame : plain.frames) {
        engine::RefPtr<FrameData> frame = makeFrame(plainFrame);
        if (!frame)
            continue;
        if (parent) {
            // Moves the cursor on until its key covers this key's start. With parent durations 5
            // and 10, a child key at 0 takes the first parent key (0 to 5) and one at 7 takes the
            // second (5 to 15). The cursor never goes back, since total only grows with
            // non-negative durations; past the end of the parent track its last key stays in use.
            while (nextParent < parent->frames.size()) {
                if (parentFrame && parentStart <= total && total < parentStart + parentLength)
                    break;
                parentStart += parentLength;
                parentFrame = &parent->frames[nextParent++];
                // A key without a duration of its own keeps the length of the key before it. A
                // length of 0 covers no time, so the loop goes straight on to the next key.
                if (parentFrame->durationGiven)
                    parentLength = parentFrame->duration;
            }
            // A parent track without keys leaves no cursor key, and the child's pose then stays as
            // the file gave it.
            if (parentFrame) {
                BaseData parentPose;
                parentPoseOf(*parentFrame, parentPose);
                ArmatureTransformMath::transformFromParent(*frame, parentPose);
            }
        }
        track->addFrameData(frame);
        if (plain.sumDurations) {
            // The index is the sum before this key's own duration is added: durations 3, 4 and 5
            // give the indexes 0, 3 and 7 and a track duration of 12.
            frame->frameIndex = engine::utils::clampToInt(static_cast<double>(total));
            total += frame->duration;
            track->duration = static_cast<float>(total);
        }
    }
    // Unwrapping needs the final, parent-relative skews of all keys, and it comes before the
    // closing key so that the copy below takes the unwrapped values.
    if (plain.unwrapSkews)
        unwrapKeySkews(track);
    // The closing key repeats the last one at the end of the track, so the last key's duration has
    // an end to run to. For durations 3, 4 and 5 it stands at index 12.
    if (plain.sumDurations && !track->frameList.empty()) {
        if (FrameData* closing = FrameData::create()) {
            closing->copy(track->frameList.back());
            closing->frameIndex = engine::utils::clampToInt(track->duration);
            track->addFrameData(closing);
        }
    }
    return track;
}

// The armature serves only to find each bone's parent and may be null; tracks in armature space
// then keep their poses unchanged.
engine::RefPtr<MovementData> makeMovement(const PlainMovement& plain, ArmatureData* armature)
{
    auto movement = engine::RefPtr<MovementData>::adopt(new (std::nothrow) MovementData());
    if (!movement)
        return nullptr;
    movement->name = plain.name;
    movement->duration = plain.duration;
    movement->scale = plain.scale;
    movement->durationTo = plain.durationTo;
    movement->durationTween = plain.durationTween;
    movement->loop = plain.loop;
    movement->tweenEasing = plain.tweenEasing;
    // The first track of each name, which a child's track is made relative to.
    std::unordered_map<std::string, const PlainTrack*> firstTracks;
    // emplace leaves an existing entry alone, which is what makes the first track of a name win.
    // The pointers refer into plain.tracks, which doesn't change during the call.
    if (plain.posesInArmatureSpace)
        for (const PlainTrack& track : plain.tracks)
            firstTracks.emplace(track.name, &track);
    for (const PlainTrack& plainTrack : plain.tracks) {
        const PlainTrack* parent = nullptr;
        if (plain.posesInArmatureSpace) {
            // A record under this name means an earlier track already won, so the duplicate is
            // skipped before any work is done on it.
            if (movement->getMovementBoneData(plainTrack.name))
                continue;
            BoneData* bone = armature ? armature->getBoneData(plainTrack.name) : nullptr;
            if (bone && !bone->parentName.empty()) {
                // A track shares its name with its bone, so the parent's track is found by the
                // bone's parentName. If the parent has no track in this movement, the pose is not
                // converted.
                const auto found = firstTracks.find(bone->parentName);
                if (found != firstTracks.end())
                    parent = found->second;
            }
        }
        if (engine::RefPtr<MovementBoneData> track = makeTrack(plainTrack, parent))
            movement->addMovementBoneData(track);
    }
    return movement;
}

engine::RefPtr<TextureData> makeTexture(const PlainTexture& plain)
{
    auto texture = engine::RefPtr<TextureData>::adopt(new (std::nothrow) TextureData());
    if (!texture)
        return nullptr;
    texture->name = plain.name;
    texture->width = plain.width;
    texture->height = plain.height;
    texture->pivotX = plain.pivotX;
    texture->pivotY = plain.pivotY;
    for (const std::vector<engine::Vec2>& vertices : plain.contours) {
        auto contour = engine::RefPtr<ContourData>::adopt(new (std::nothrow) ContourData());
        if (!contour)
            continue;
        contour->vertexList = vertices;
        texture->addContourData(contour);
    }
    return texture;
}

// Adds the suffixes to the base name, so "hero" stands for hero.plist and hero.png under the
// config file's folder.
void loadSheet(ArmatureDataManager* manager, const std::string& base, const ParsedConfig& config,
               const ConfigRecordsTarget& target)
{
    const std::string plist = nameUnderConfig(target, base + ".plist", "sprite sheet");
    // The image is not resolved once the list is refused, so one bad base name logs one line, not
    // two.
    const std::string image =
        plist.empty() ? std::string() : nameUnderConfig(target, base + ".png", "sprite sheet");
    if (plist.empty() || image.empty())
        return;
    if (config.checkSheets) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (!files->isFileExist(plist) || !files->isFileExist(image))
            return;
        const engine::ValueMap dict = files->getValueMapFromFile(files->fullPathForFilename(plist));
        // This key marks a particle property list, which has no sprite frames to register.
        if (dict.count("particleLifespan"))
            return;
    }
    // Registering under the config path lets removeArmatureFileInfo take the sheet out again with
    // the file.
    manager->addSpriteFrameFromFile(plist, image, target.filename);
}

} // namespace

void makeConfigRecords(const ParsedConfig& config, const ConfigRecordsTarget& target)
{
    // Problems are logged before the manager is fetched, so they show even when there is none.
    for (const std::string& problem : config.problems)
        engine::log("Armature: %s: %s", target.filename.c_str(), problem.c_str());
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!manager)
        return;

    // Armatures come before animations because makeMovement looks up bone parents in the
    // registered armature.
    for (const PlainArmature& plain : config.armatures) {
        if (engine::RefPtr<ArmatureData> armature = makeArmature(plain, target))
            manager->addArmatureData(armature->name, armature, target.filename);
    }
    for (const PlainAnimation& plain : config.animations) {
        auto animation = engine::RefPtr<AnimationData>::adopt(new (std::nothrow) AnimationData());
        if (!animation)
            continue;
        animation->name = plain.name;
        // Animation and armature are matched by equal names. The armature may come from this file
        // or from one loaded earlier; null is allowed.
        ArmatureData* armature = manager->getArmatureData(plain.name);
        for (const PlainMovement& plainMovement : plain.movements) {
            if (engine::RefPtr<MovementData> movement = makeMovement(plainMovement, armature))
                animation->addMovement(movement);
        }
        manager->addAnimationData(animation->name, animation, target.filename);
    }
    for (const PlainTexture& plain : config.textures) {
        if (engine::RefPtr<TextureData> texture = makeTexture(plain))
            manager->addTextureData(texture->name, texture, target.filename);
    }
    if (target.autoLoadSpriteFile)
        for (const std::string& base : config.sheets)
            loadSheet(manager, base, config, target);
}

} // namespace studio
