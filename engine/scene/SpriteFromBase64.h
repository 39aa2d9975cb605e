// A sprite from an image given as base64 text, for the built-in pictures that widgets carry in
// their code.
#pragma once

namespace engine {

class Sprite;

namespace utils {

// An autoreleased sprite showing the decoded image with nearest-neighbour filtering. Text that
// does not decode to an image still gives a sprite, whose texture is then empty.
Sprite* createSpriteFromBase64(const char* base64String);

} // namespace utils
} // namespace engine
