// Making the display nodes of a bone from display data, and moving them with their bone every
// frame: sprites (skins, with a collider detector when the sub-texture has contours), nested
// armatures and particle systems.
#pragma once

#include "studio/armature/ArmatureRecords.h"

namespace engine {
class ParticleSystem;
}

namespace studio {

class Bone;
class DecorativeDisplay;
class Skin;

// How deep armatures may show armatures: a chain of nested displays past it shows nothing.
constexpr int kMaxNestedArmatureDepth = 8;

class BoneDisplayFactory {
public:
    // A copy of the display data on the entry, and its node.
    static void addDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData);
    static void addSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData);
    static void addArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData);
    static void addParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData);

    // The node of the entry's display data.
    static void createDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    static void createSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    static void createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    static void createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    // The anchor point and the contours of the skin's sub-texture.
    static void initSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay, const char* displayName,
                                  Skin* skin);

    // Moves the bone's current display; `dirty` when the bone or its armature moved.
    static void updateDisplay(Bone* bone, float dt, bool dirty);
    static void updateParticleDisplay(Bone* bone, engine::ParticleSystem* system, float dt);
};

} // namespace studio
