// Helpers of the texture-cache tests: image files written with libpng and libjpeg (not through
// the engine) and a PVR container built by hand, texture readback through a frame buffer, and a
// fixture with a private cache whose files live in a scratch folder on the search path.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace texturetest {

using Bytes = std::vector<uint8_t>;

// w x h RGBA pixels: red follows x, green follows y, blue is `seed`, alpha `alpha`.
inline Bytes gradient(int w, int h, uint8_t seed, uint8_t alpha = 255)
{
    Bytes rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = seed;
            p[3] = alpha;
        }
    }
    return rgba;
}

// Colour bytes scaled by alpha as the decoder premultiplies them.
inline Bytes premultiplied(Bytes rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * (rgba[i + 3] + 1)) >> 8);
    return rgba;
}

// An 8-bit RGBA PNG written by libpng.
inline bool writePng(const std::string& path, int w, int h, const Bytes& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A baseline RGB JPEG written by libjpeg from the colour bytes of `rgba`.
inline bool writeJpeg(const std::string& path, int w, int h, const Bytes& rgba, int quality = 90)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    Bytes row(static_cast<size_t>(w) * 3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const size_t y = cinfo.next_scanline;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x) * 3 + c] = rgba[(y * w + x) * 4 + c];
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

// A version-3 PVR container of one w x h level of PVRTC 4 bits per pixel with alpha (w and h
// multiples of 4), premultiplied colour, with block bytes from a fixed pattern.
inline std::string pvrtc4File(int w, int h)
{
    std::string bytes(52, '\0');
    auto put32 = [&bytes](size_t offset, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'P';
    bytes[1] = 'V';
    bytes[2] = 'R';
    bytes[3] = 3;
    put32(4, 2); // premultiplied
    put32(8, 3); // PVRTC 4 bpp RGBA; the high word of the format stays 0
    put32(24, static_cast<uint32_t>(h));
    put32(28, static_cast<uint32_t>(w));
    put32(32, 1); // depth
    put32(36, 1); // surfaces
    put32(40, 1); // faces
    put32(44, 1); // mipmap levels
    const int blocks = (w / 4 < 2 ? 2 : w / 4) * (h / 4 < 2 ? 2 : h / 4);
    for (int i = 0; i < blocks * 8; ++i)
        bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return bytes;
}

// The RGBA bytes of the `w` x `h` level 0 of `target` (GL_TEXTURE_2D or a cube face) of texture
// `name`, rows from the bottom, read through a frame buffer; empty where it cannot be attached.
inline Bytes readTextureImage(GLenum target, GLuint name, int w, int h)
{
    Bytes rgba;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, name, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        rgba = test::readPixels(0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &frameBuffer);
    return rgba;
}

// The RGBA bytes of a texture's level 0, rows from the bottom, read through a frame buffer.
inline Bytes readTexture(const engine::Texture2D* texture)
{
    return readTextureImage(GL_TEXTURE_2D, texture->getName(), texture->getPixelsWide(),
                            texture->getPixelsHigh());
}

// A private cache over a scratch folder that is first on the search path. Each test frees its
// cache (and so stops its loader thread) before the reference balance is taken.
class TextureCacheGLTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _savedSearchPaths = files->getSearchPaths();
        files->addSearchPath(_dir.path(), true);
        _cache = new engine::TextureCache();
    }

    void TearDown() override
    {
        if (_cache)
            _cache->release();
        _cache = nullptr;
        engine::Image::setTextureSupportOverride(nullptr);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths(_savedSearchPaths);
        files->purgeCachedEntries();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    // Writes an RGBA PNG named `name` into the scratch folder; returns its full path.
    std::string png(const std::string& name, int w, int h, const Bytes& rgba) const
    {
        const std::string path = _dir.file(name);
        EXPECT_TRUE(writePng(path, w, h, rgba)) << path;
        return path;
    }
    std::string jpeg(const std::string& name, int w, int h, const Bytes& rgba) const
    {
        const std::string path = _dir.file(name);
        EXPECT_TRUE(writeJpeg(path, w, h, rgba)) << path;
        return path;
    }
    std::string raw(const std::string& name, const std::string& content) const
    {
        return _dir.write(name, content);
    }

    test::TempDir _dir;
    engine::TextureCache* _cache = nullptr;

private:
    std::vector<std::string> _savedSearchPaths;
};

} // namespace texturetest
