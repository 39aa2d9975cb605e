// engine::TextureCube: the six faces decoded and uploaded, the texture parameters, and the reload
// after a lost context.
#include "renderer/TextureCube.h"

#include <cstdlib>
#include <new>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"

namespace engine {

namespace {
// One decoded face in the byte layout it is uploaded in.
struct Face {
    RefPtr<Image> image;
    int size = 0;
    std::vector<unsigned char> pixels;
};

// Why the face cannot go into a cube, or empty when it can.
std::string decodeFace(const std::string& path, Face* face)
{
    const std::string fullPath =
        path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty())
        return "not found";
    face->image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!face->image)
        return "out of memory";
    Image* image = face->image;
    if (!image->initWithImageFile(fullPath))
        return "cannot be decoded";
    if (image->isCompressed() || image->getBitPerPixel() < 8)
        return "is compressed";
    if (image->getWidth() != image->getHeight())
        return "is not square";
    face->size = image->getWidth();
    return std::string();
}

// Widens the face's pixels to the RGB or RGBA bytes GL is told about (grey faces included).
std::string convertFace(Face* face, bool alpha)
{
    Image* image = face->image;
    const PixelFormat target = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat result = Texture2D::convertDataToFormat(
        image->getData(), image->getDataLen(), image->getRenderFormat(), target, &converted, &convertedLen);
    const size_t expected =
        static_cast<size_t>(face->size) * static_cast<size_t>(face->size) * (alpha ? 4u : 3u);
    std::string reason;
    if (result != target)
        reason = "has a pixel format a cube cannot hold";
    else if (convertedLen < 0 || static_cast<size_t>(convertedLen) < expected)
        reason = "holds fewer bytes than its size";
    else
        face->pixels.assign(converted, converted + expected);
    if (converted && converted != image->getData())
        free(converted);
    return reason;
}
} // namespace

TextureCube::TextureCube()
{
    _imgPath.resize(6);
}

TextureCube::~TextureCube() = default;

TextureCube* TextureCube::create(const std::string& positive_x, const std::string& negative_x,
                                 const std::string& positive_y, const std::string& negative_y,
                                 const std::string& positive_z, const std::string& negative_z)
{
    auto* texture = new (std::nothrow) TextureCube();
    return autoreleaseOrDelete(texture, texture && texture->init(positive_x, negative_x, positive_y,
                                                                 negative_y, positive_z, negative_z));
}

bool TextureCube::init(const std::string& positive_x, const std::string& negative_x,
                       const std::string& positive_y, const std::string& negative_y,
                       const std::string& positive_z, const std::string& negative_z)
{
    _imgPath = {positive_x, negative_x, positive_y, negative_y, positive_z, negative_z};

    // Every face is read before any GL object is made, so that a bad face leaves nothing behind.
    Face faces[6];
    bool alpha = false;
    for (int i = 0; i < 6; ++i) {
        const std::string reason = decodeFace(_imgPath[i], &faces[i]);
        ENGINE_FAIL_IF(!reason.empty(), false, "TextureCube: %s: %s", _imgPath[i].c_str(), reason.c_str());
        ENGINE_FAIL_IF(faces[i].size != faces[0].size, false, "TextureCube: %s: is %d pixels wide, not %d",
                       _imgPath[i].c_str(), faces[i].size, faces[0].size);
        alpha = alpha || faces[i].image->hasAlpha();
    }
    // A cube is complete only when its faces share one format: one face with alpha makes all
    // of them RGBA.
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    for (int i = 0; i < 6; ++i) {
        const std::string reason = convertFace(&faces[i], alpha);
        ENGINE_FAIL_IF(!reason.empty(), false, "TextureCube: %s: %s", _imgPath[i].c_str(), reason.c_str());
    }

    GLuint handle = 0;
    glGenTextures(1, &handle);
    GL::bindTextureN(0, handle, GL_TEXTURE_CUBE_MAP);
    {
        const GL::PixelAlignmentScope rows(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < 6; ++i) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0,
                         static_cast<GLint>(format), faces[i].size, faces[i].size, 0, format,
                         GL_UNSIGNED_BYTE, faces[i].pixels.data());
        }
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    _name = handle;
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
    return true;
}

void TextureCube::setTexParameters(const TexParams& texParams)
{
    if (!_name)
        return;
    GL::bindTextureN(0, _name, GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
}

bool TextureCube::reloadTexture()
{
    // The old name belonged to the lost context: it is dropped, not deleted.
    _name = 0;
    const std::vector<std::string> paths = _imgPath;
    return init(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
}

} // namespace engine
