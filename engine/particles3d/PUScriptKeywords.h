// The one keyword table of particle scripts: object class words, property names and value words,
// addressed by fixed index and compared byte for byte.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

constexpr size_t kPUKeywordCount = 423;
constexpr size_t kPUKeywordSlots = 1000;

// The entry at `index`: one of the 423 keywords, or the empty string for the spare slots and any
// index past the table.
const std::string& puKeyword(size_t index);

// Indices the translators of this library read.
enum PUKeywordIndex : size_t {
    PU_KW_ENABLED = 29,
    PU_KW_POSITION = 30,
    PU_KW_KEEP_LOCAL = 31,
    PU_KW_ALIAS = 43,
    PU_KW_USE_ALIAS = 44,
    PU_KW_SYSTEM = 46,
    PU_KW_SCALE = 54,
    PU_KW_SCALE_VELOCITY = 55,
    PU_KW_TECHNIQUE = 59,
    PU_KW_VISUAL_PARTICLE_QUOTA = 60,
    PU_KW_EMITTED_EMITTER_QUOTA = 61,
    PU_KW_EMITTED_AFFECTOR_QUOTA = 62,
    PU_KW_EMITTED_TECHNIQUE_QUOTA = 63,
    PU_KW_EMITTED_SYSTEM_QUOTA = 64,
    PU_KW_LOD_INDEX = 65,
    PU_KW_DEFAULT_PARTICLE_WIDTH = 66,
    PU_KW_DEFAULT_PARTICLE_HEIGHT = 67,
    PU_KW_DEFAULT_PARTICLE_DEPTH = 68,
    PU_KW_SPATIAL_HASHING_CELL_DIMENSION = 69,
    PU_KW_SPATIAL_HASHING_CELL_OVERLAP = 70,
    PU_KW_SPATIAL_HASHTABLE_SIZE = 71,
    PU_KW_SPATIAL_HASHING_UPDATE_INTERVAL = 72,
    PU_KW_MAX_VELOCITY = 73,
    PU_KW_RENDERER = 74,
    PU_KW_EMITTER = 85,
    PU_KW_AFFECTOR = 113,
    PU_KW_OBSERVER = 120,
    PU_KW_HANDLER = 124,
    PU_KW_BEHAVIOUR = 125,
    PU_KW_MATERIAL = 26,
};

} // namespace engine
