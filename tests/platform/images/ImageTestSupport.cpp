// Helpers of the image tests (see ImageTestSupport.h), and the environment that makes every
// container reader decode in software unless a test says otherwise.
#include "ImageTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/base/ByteCursor.h"
#include "support/TestSupport.h"

namespace imagetest {

namespace {

// Puts the software-only support in place before the first test runs and removes the override
// after the last one. Tests that need other support layer a ScopedSupport on top.
class SoftwareOnlyEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        const engine::Image::TextureSupport support = softwareOnly();
        engine::Image::setTextureSupportOverride(&support);
    }
    void TearDown() override { engine::Image::setTextureSupportOverride(nullptr); }
};

// Registration has to happen before RUN_ALL_TESTS, so it runs as the initializer of a global that
// is never read. GoogleTest takes ownership of the environment; it must not be deleted here.
[[maybe_unused]] testing::Environment* const g_softwareOnly =
    testing::AddGlobalTestEnvironment(new SoftwareOnlyEnvironment);

// PNG stores its integers most significant byte first: 0x01020304 is appended as 01 02 03 04.
void appendBE32(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// The length field counts the data alone, while the checksum covers type and data but not the
// length. An empty chunk therefore takes 12 bytes. The type must have at least four characters.
void appendChunk(Bytes& out, const char* type, const Bytes& data)
{
    appendBE32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBE32(out,
               static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::string fixturePath(const std::string& name)
{
    return test::fixturesDir() + "/images/" + name;
}

Bytes fixtureBytes(const std::string& name)
{
    const std::string text = test::readFile(fixturePath(name));
    return Bytes(text.begin(), text.end());
}

engine::Image::TextureSupport softwareOnly()
{
    engine::Image::TextureSupport support;
    support.npot = true;
    return support;
}

ScopedSupport::ScopedSupport(const engine::Image::TextureSupport& support)
{
    engine::Image::setTextureSupportOverride(&support);
}

// Goes back to the software-only support, not to whatever was set before, so scopes don't nest:
// when an inner one ends, the outer one's support is gone too.
ScopedSupport::~ScopedSupport()
{
    const engine::Image::TextureSupport support = softwareOnly();
    engine::Image::setTextureSupportOverride(&support);
}

Bytes toRGBA(const engine::Image& image)
{
    using PF = engine::PixelFormat;
    const size_t pixels = size_t(image.getWidth()) * size_t(image.getHeight());
    const unsigned char* p = image.getData();
    Bytes out;
    int channels;
    switch (image.getRenderFormat()) {
    case PF::RGBA8888:
        channels = 4;
        break;
    case PF::RGB888:
        channels = 3;
        break;
    case PF::AI88:
        channels = 2;
        break;
    case PF::I8:
        channels = 1;
        break;
    default:
        return out;
    }
    // Checked before any pixel is read: a 3 x 1 RGB888 image needs 9 bytes. Extra bytes at the end
    // are ignored.
    if (!p || image.getDataLen() < ssize_t(pixels * channels))
        return out;
    out.reserve(pixels * 4);
    for (size_t i = 0; i < pixels; ++i, p += channels) {
        if (channels >= 3) {
            out.insert(out.end(), p, p + 3);
            out.push_back(channels == 4 ? p[3] : 255);
        } else {
            out.insert(out.end(), {p[0], p[0], p[0]});
            out.push_back(channels == 2 ? p[1] : 255);
        }
    }
    return out;
}

Bytes premultiplied(const Bytes& rgba)
{
    Bytes out = rgba;
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        // Adding 1 keeps opaque pixels exact: alpha 255 multiplies by 256 and the shift undoes it.
        // With alpha 127, colour 200 becomes 200 * 128 >> 8 = 100.
        const unsigned a = out[i + 3] + 1u;
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<unsigned char>((out[i + c] * a) >> 8);
    }
    return out;
}

int maxChannelDifference(const Bytes& a, const Bytes& b)
{
    // Two bytes differ by at most 255, so 256 fails every tolerance a test can sensibly set.
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

Bytes makePng(uint32_t width, uint32_t height, int colorType, const Bytes& pixels)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const int channels = colorType == 0   ? 1
                         : colorType == 2 ? 3
                         : colorType == 4 ? 2
                         : colorType == 6 ? 4
                                          : 1;
    Bytes out(kSignature, kSignature + 8);
    Bytes ihdr;
    appendBE32(ihdr, width);
    appendBE32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(colorType), 0, 0, 0});
    appendChunk(out, "IHDR", ihdr);
    // Filter byte 0 in front of each row; only the rows the pixels reach are stored (a short
    // last row stays short), so the header may claim far more than the data holds.
    Bytes raw;
    const size_t row = size_t(width) * channels;
    // Empty pixels still give one pass, so the stream holds at least a filter byte. With width 2
    // in RGB a row is 6 bytes, and 9 pixel bytes become 7 + 4 = 11 raw bytes.
    for (size_t start = 0; start < pixels.size() || start == 0; start += row) {
        raw.push_back(0);
        const size_t end = std::min(pixels.size(), start + row);
        raw.insert(raw.end(), pixels.begin() + std::min(start, pixels.size()), pixels.begin() + end);
        // A zero width never advances start, so the loop would not end without this.
        if (row == 0)
            break;
    }
    // compress2 takes the buffer's capacity in packedLen and replaces it with the size used, which
    // the resize then trims to.
    uLongf packedLen = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedLen);
    compress2(packed.data(), &packedLen, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedLen);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", Bytes());
    return out;
}

// The offset is that of the length field: the type follows at +4 and the data at +8. The signature
// fills the first 8 bytes, so 0 can't be a real match.
size_t pngChunkOffset(const Bytes& png, const char* type)
{
    engine::ByteCursor chunks(png.data(), png.size());
    chunks.seek(8);
    while (chunks.remaining() >= 12) {
        const size_t offset = chunks.position();
        const uint32_t length = chunks.readU32BE();
        if (std::memcmp(chunks.bytes(4), type, 4) == 0)
            return offset;
        // The data and the checksum.
        chunks.skip(size_t(length) + 4);
    }
    return 0;
}

Bytes gzipBytes(const Bytes& data)
{
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // A single deflate call must finish the stream, so the buffer is sized for the worst case up
    // front.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Overwrites four existing bytes, lowest first; offset + 4 must not exceed the size, as nothing
// checks it.
void putLE32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Patching inside a PNG chunk leaves its stored checksum unchanged, so the two no longer agree.
void putBE32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

} // namespace imagetest
