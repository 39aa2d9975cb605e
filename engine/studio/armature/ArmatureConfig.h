// An armature config file read into plain values. The three readers (XML, JSON and the binary
// tree) only parse: they touch no Ref, no registry and no file, so the loader's worker thread can
// run them. The records are made from these values on the main thread (makeConfigRecords), which
// also resolves the names the file gives and registers everything with the data manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/Vec2.h"

namespace studio {

// Config files above this size are refused before they are parsed.
constexpr size_t kMaxConfigFileBytes = 32u << 20;
// Entries (bones, displays, movements, tracks, key frames, easing parameters, textures, contours,
// vertices and sheet names together) one file may bring; the rest is ignored with one line.
constexpr size_t kMaxConfigEntries = 1u << 20;

struct PlainPose {
    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float tweenRotate = 0.0f;
    bool isUseColorInfo = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

struct PlainDisplay {
    // 1 makes a nested-armature display, 2 a particle display, anything else a sprite display; the
    // record's type is this value.
    int displayType = 0;
    std::string displayName;
    // A particle property list, named relative to the config file's folder.
    bool nameIsFile = false;
    PlainPose skin;
};

struct PlainBone {
    PlainPose pose;
    std::string name;
    std::string parentName;
    std::vector<PlainDisplay> displays;
};

struct PlainArmature {
    std::string name;
    float dataVersion = 0.1f;
    std::vector<PlainBone> bones;
};

struct PlainFrame {
    PlainPose pose;
    int frameIndex = 0;
    int duration = 1;
    // The file gave a duration (XML: a parent track's key only moves its cursor then).
    bool durationGiven = false;
    int tweenEasing = 0;
    std::vector<float> easingParams;
    bool isTween = true;
    int displayIndex = 0;
    unsigned int blendSrc = 1;
    unsigned int blendDst = 771;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

struct PlainTrack {
    std::string name;
    float delay = 0.0f;
    float scale = 1.0f;
    std::vector<PlainFrame> frames;
    // Frame indexes are the running sum of the durations and a trailing key closes the track.
    bool sumDurations = false;
    bool unwrapSkews = false;
};

struct PlainMovement {
    std::string name;
    int duration = 0;
    float scale = 1.0f;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    // Every track element in file order. XML tracks hold armature-space poses that are made
    // relative to the parent bone's track; the first track of a name wins. Otherwise the last does.
    std::vector<PlainTrack> tracks;
    bool posesInArmatureSpace = false;
};

struct PlainAnimation {
    std::string name;
    std::vector<PlainMovement> movements;
};

struct PlainTexture {
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::vector<std::vector<engine::Vec2>> contours;
};

struct ParsedConfig {
    std::vector<PlainArmature> armatures;
    std::vector<PlainAnimation> animations;
    std::vector<PlainTexture> textures;
    // Sprite sheets the file names, without their suffix, relative to its folder.
    std::vector<std::string> sheets;
    // Sheets are loaded after checking that both files exist and the list is not a particle list.
    bool checkSheets = false;
    float contentScale = 0.0f;
    float toolVersion = 0.0f;
    float dataVersion = 0.0f;
    // Why the file was cut short or not read, logged on the main thread.
    std::vector<std::string> problems;
    size_t entries = 0;

    // Counts `count` entries against the cap; false (with one problem noted) once it is passed.
    bool take(size_t count = 1);
};

// The readers. Each fills `config` with what the text holds; malformed input gives fewer entries.
void parseXmlConfig(const char* text, size_t size, ParsedConfig& config);
void parseJsonConfig(const char* text, size_t size, ParsedConfig& config);
// `fileName` names the file in the tree reader's line when it refuses the bytes.
void parseBinaryConfig(const uint8_t* bytes, size_t size, const std::string& fileName, ParsedConfig& config);

// Which reader a config path's suffix picks: 0 XML, 1 JSON, 2 binary, -1 none.
int configTypeOfPath(const std::string& path);
// Runs the reader `configType` over `bytes` (an unknown type reads as XML) of the file `fileName`.
void parseConfig(int configType, const std::string& bytes, const std::string& fileName, ParsedConfig& config);

struct ConfigRecordsTarget {
    // The config path under which the records and sheets are registered, as the caller wrote it.
    std::string filename;
    // Its folder with the trailing "/", or empty.
    std::string baseFilePath;
    bool autoLoadSpriteFile = false;
};

// Main thread: makes the records, registers them with the data manager and loads the sheets.
void makeConfigRecords(const ParsedConfig& config, const ConfigRecordsTarget& target);

// Helpers shared by the readers.
// The path up to and including its last "/", or empty.
std::string configFolderOf(const std::string& path);
// Text before its last ".", or the whole text without one.
std::string withoutSuffix(const std::string& name);

} // namespace studio
