// createSpriteFromBase64: base64 text -> image -> texture with nearest filtering -> sprite.
#include "scene/SpriteFromBase64.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/base/Base64.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"

namespace engine {
namespace utils {

Sprite* createSpriteFromBase64(const char* base64String)
{
    const size_t length = base64String ? std::strlen(base64String) : 0;
    if (length > std::numeric_limits<unsigned int>::max())
        return nullptr;
    unsigned char* decoded = nullptr;
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(base64String ? base64String : ""),
                     static_cast<unsigned int>(length), &decoded);

    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    const bool imageOk =
        image && decoded && decodedLength > 0 && image->initWithImageData(decoded, decodedLength);
    std::free(decoded);

    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture)
        return nullptr;
    if (imageOk)
        texture->initWithImage(image);
    texture->setAliasTexParameters();
    // The pixels are in the texture now.
    image = nullptr;

    return Sprite::createWithTexture(texture);
}

} // namespace utils
} // namespace engine
