// The platform decoder: every fixture format decodes to the tone sox (or ffmpeg, for IMA4 in
// CAF, AAC, Apple Lossless and MP3 with a Xing header) wrote into it, floating-point samples are
// scaled and clipped, and damaged files are told apart from whole ones and from cut MP3 files.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "AudioTestSupport.h"
#include "TestSupport.h"
#include "audio/linux/AudioDecoder.h"
#include "audio/linux/MpegFrames.h"

namespace {

using audiotest::fixture;

struct GoodFile {
    const char* name;
    int channels;
    int rate;
    int64_t frames; // frames that must decode (at least)
    int bits;       // linear PCM bits, 0 for compressed or float
    bool bigEndian;
};

std::vector<int16_t> decodeAll(engine::AudioDecoder& decoder, int64_t* framesRead)
{
    std::vector<int16_t> all;
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(decoder.getChannels()));
    int64_t total = 0;
    for (;;) {
        int64_t got = decoder.readFrames16(chunk.data(), 4096);
        if (got <= 0)
            break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * decoder.getChannels());
        total += got;
    }
    *framesRead = total;
    return all;
}

TEST(AudioDecoderTest, EveryFormatDecodesToItsTone)
{
    const GoodFile files[] = {
        {"sine440.wav", 1, 44100, 22050, 16, false},       {"sine440_stereo.wav", 2, 44100, 11025, 16, false},
        {"sine440_u8.wav", 1, 22050, 5512, 8, false},      {"sine440_24bit.wav", 1, 44100, 11025, 24, false},
        {"sine440.aiff", 1, 44100, 11025, 16, true},       {"sine440.caf", 1, 44100, 11025, 16, true},
        {"sine440.ogg", 1, 44100, 22050, 0, false},        {"sine440.mp3", 1, 44100, 22050, 0, false},
        {"sine440.flac", 1, 44100, 22050, 16, false},      {"sine440_ima4.caf", 1, 44100, 22050, 0, false},
        {"three_channels.wav", 3, 44100, 2205, 16, false}, {"sine440_float.wav", 1, 44100, 22050, 0, false},
        {"sine440_double.wav", 1, 44100, 11025, 0, false}, {"sine440.m4a", 1, 44100, 22050, 0, false},
        {"sine440.aac", 1, 44100, 22050, 0, false},        {"sine440_alac.m4a", 1, 44100, 22050, 0, false},
    };
    for (const GoodFile& file : files) {
        SCOPED_TRACE(file.name);
        engine::AudioDecoder decoder;
        ASSERT_TRUE(decoder.open(fixture(file.name))) << decoder.getError();
        EXPECT_EQ(decoder.getChannels(), file.channels);
        EXPECT_EQ(decoder.getSampleRate(), file.rate);
        EXPECT_EQ(decoder.getBitsPerSample(), file.bits);
        EXPECT_EQ(decoder.isBigEndian(), file.bigEndian);
        EXPECT_FALSE(decoder.claimsMoreThanItHolds());
        int64_t frames = 0;
        std::vector<int16_t> pcm = decodeAll(decoder, &frames);
        EXPECT_GE(frames, file.frames);
        EXPECT_FALSE(decoder.endedEarly(frames));
        std::vector<float> first(static_cast<size_t>(frames));
        for (int64_t i = 0; i < frames; ++i)
            first[static_cast<size_t>(i)] = pcm[static_cast<size_t>(i * file.channels)] / 32768.0f;
        audiotest::Measure tone = audiotest::measureMono(first, file.rate);
        EXPECT_NEAR(tone.hz, 440.0, 2.0);
        // The fixtures are written at half amplitude: rms 0.5 / sqrt(2), less the silence that
        // MP3 pads in.
        EXPECT_NEAR(tone.rmsLeft, 0.354, 0.05);
    }
}

TEST(AudioDecoderTest, FloatSamplesOutsideTheRangeClip)
{
    // Written here with libsndfile: sox clips what it writes, but other tools store louder
    // samples as they are, and NaN.
    test::TempDir dir;
    const std::string path = dir.file("loud.wav");
    const float written[] = {0.5f, -0.5f, 2.0f, -3.0f, 1.0f, -1.0f, std::nanf(""), 0.0f};
    const int16_t expected[] = {16384, -16384, 32767, -32767, 32767, -32767, 0, 0};
    SF_INFO info = {};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(sf_writef_float(file, written, 8), 8);
    sf_close(file);

    engine::AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(path)) << decoder.getError();
    int16_t read[8] = {};
    ASSERT_EQ(decoder.readFrames16(read, 8), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read[i], expected[i]) << i;
}

TEST(AudioDecoderTest, Mp4AudioHoldsExactlyItsStatedFrames)
{
    // The encoder's priming frames at the start and the padding of the last packet are not
    // sound: the tone starts at the first frame and ends at the length the file states. Apple
    // Lossless gives back the very samples it was made from.
    engine::AudioDecoder original;
    ASSERT_TRUE(original.open(fixture("sine440.wav")));
    int64_t originalFrames = 0;
    const std::vector<int16_t> samples = decodeAll(original, &originalFrames);
    ASSERT_EQ(originalFrames, 22050);
    for (const char* name : {"sine440.m4a", "sine440_alac.m4a"}) {
        SCOPED_TRACE(name);
        engine::AudioDecoder decoder;
        ASSERT_TRUE(decoder.open(fixture(name))) << decoder.getError();
        EXPECT_EQ(decoder.getFrameCount(), 22050);
        int64_t frames = 0;
        std::vector<int16_t> pcm = decodeAll(decoder, &frames);
        ASSERT_EQ(frames, 22050);
        EXPECT_FALSE(decoder.endedEarly(frames));
        int peak = 0;
        int worst = 0;
        for (size_t i = 0; i < pcm.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
            worst = std::max(worst, std::abs(pcm[i] - samples[i]));
        }
        EXPECT_NEAR(peak, 16384, 1600);
        // AAC is lossy but keeps the waveform in place: a frame of delay would be off by ~19000.
        EXPECT_LE(worst, std::string(name) == "sine440.m4a" ? 2000 : 0);
    }
}

TEST(AudioDecoderTest, EightBitFilesGiveUnsignedBytes)
{
    engine::AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(fixture("sine440_u8.wav")));
    std::vector<uint8_t> bytes(6000);
    int64_t got = decoder.readFrames8(bytes.data(), 6000);
    ASSERT_EQ(got, 5512);
    std::vector<float> samples;
    for (int64_t i = 0; i < got; ++i)
        samples.push_back((bytes[static_cast<size_t>(i)] - 128) / 128.0f);
    EXPECT_NEAR(audiotest::measureMono(samples, 22050).hz, 440.0, 2.0);
    // One frame at a time reads the same bytes.
    ASSERT_TRUE(decoder.seek(100));
    uint8_t one[2] = {0, 0};
    for (size_t i = 100; i < 103; ++i) {
        ASSERT_EQ(decoder.readFrames8(one, 1), 1);
        EXPECT_EQ(one[0], bytes[i]) << i;
    }
}

TEST(AudioDecoderTest, SeekingLandsOnTheFrame)
{
    for (const char* name : {"sine440.wav", "sine440_ima4.caf", "sine440.ogg", "sine440.m4a"}) {
        SCOPED_TRACE(name);
        engine::AudioDecoder whole;
        ASSERT_TRUE(whole.open(fixture(name)));
        int64_t frames = 0;
        std::vector<int16_t> all = decodeAll(whole, &frames);
        engine::AudioDecoder seeking;
        ASSERT_TRUE(seeking.open(fixture(name)));
        ASSERT_TRUE(seeking.seek(1000));
        std::vector<int16_t> part(100);
        ASSERT_EQ(seeking.readFrames16(part.data(), 100), 100);
        for (int i = 0; i < 100; ++i)
            EXPECT_NEAR(part[i], all[1000 + i], 2) << i;
    }
}

TEST(AudioDecoderTest, DamagedFilesAreRefusedOrFlagged)
{
    struct Bad {
        const char* name;
        bool opens; // libsndfile still opens it; the damage shows after reading
    };
    const Bad files[] = {
        {"truncated.wav", true},   {"truncated.ogg", false}, {"truncated.flac", true},
        {"corrupt.wav", false},    {"corrupt.ogg", false},   {"corrupt.mp3", true},
        {"corrupt.flac", false},   {"overclaim.wav", true},  {"not_audio.wav", false},
        {"empty.ogg", false},      {"missing.wav", false},   {"truncated.m4a", true},
        {"video_only.mp4", false},
    };
    for (const Bad& file : files) {
        SCOPED_TRACE(file.name);
        engine::AudioDecoder decoder;
        bool opened = decoder.open(fixture(file.name));
        ASSERT_EQ(opened, file.opens) << decoder.getError();
        if (!opened) {
            EXPECT_FALSE(decoder.getError().empty());
            continue;
        }
        int64_t frames = 0;
        decodeAll(decoder, &frames);
        EXPECT_TRUE(decoder.endedEarly(frames)) << frames << " of " << decoder.getFrameCount();
        EXPECT_FALSE(decoder.describeEarlyEnd(frames).empty());
    }
}

TEST(AudioDecoderTest, Mp4RatesAreTakenUpTo768000Hz)
{
    // The rate of Apple Lossless is the last field of its 24-byte configuration, which follows
    // the inner "alac" box's header and version.
    test::TempDir dir;
    const std::string whole = test::readFile(fixture("sine440_alac.m4a"));
    const size_t box = whole.rfind("alac");
    ASSERT_NE(box, std::string::npos);
    for (const auto& [rate, opens] :
         std::vector<std::pair<uint32_t, bool>>{{768000, true}, {768001, false}}) {
        SCOPED_TRACE(rate);
        std::string withRate = whole;
        for (int i = 0; i < 4; ++i)
            withRate[box + 8 + 20 + i] = static_cast<char>(rate >> (24 - 8 * i));
        engine::AudioDecoder decoder;
        EXPECT_EQ(decoder.open(dir.write("rate.m4a", withRate)), opens) << decoder.getError();
        if (opens)
            EXPECT_EQ(decoder.getSampleRate(), static_cast<int>(rate));
    }
}

TEST(AudioDecoderTest, CutMp3FilesHoldWhatIsLeft)
{
    // Cut in half, by sox without a frame count and by LAME with a Xing header stating the
    // whole length: what is left decodes to the tone and is not taken for damage.
    struct Cut {
        const char* name;
        int64_t claimed;
        int64_t atLeast;
    };
    for (const Cut& cut : {Cut{"truncated.mp3", 12151, 10000}, Cut{"truncated_xing.mp3", 22050, 6000}}) {
        SCOPED_TRACE(cut.name);
        engine::AudioDecoder decoder;
        ASSERT_TRUE(decoder.open(fixture(cut.name))) << decoder.getError();
        EXPECT_EQ(decoder.getFrameCount(), cut.claimed);
        int64_t frames = 0;
        std::vector<int16_t> pcm = decodeAll(decoder, &frames);
        EXPECT_GE(frames, cut.atLeast);
        EXPECT_LT(frames, cut.claimed);
        EXPECT_FALSE(decoder.endedEarly(frames)) << decoder.describeEarlyEnd(frames);
        std::vector<float> samples(pcm.begin(), pcm.end());
        for (float& sample : samples)
            sample /= 32768.0f;
        audiotest::Measure tone = audiotest::measureMono(samples, 44100);
        EXPECT_NEAR(tone.hz, 440.0, 2.0);
        EXPECT_NEAR(tone.peak, 0.5, 0.06);
    }
}

TEST(AudioDecoderTest, MpegFrameChainsTellACutFromDamage)
{
    struct Stream {
        uint8_t header[4];
        size_t length;
    };
    const Stream streams[] = {
        {{0xFF, 0xFB, 0x90, 0x00}, 417}, // MPEG 1 layer III, 128 kbit/s at 44.1 kHz
        {{0xFF, 0xFB, 0x92, 0x00}, 418}, // the same with the padding byte
        {{0xFF, 0xF3, 0x80, 0x00}, 208}, // MPEG 2 layer III, 64 kbit/s at 22.05 kHz
        {{0xFF, 0xE3, 0x18, 0x00}, 72},  // MPEG 2.5 layer III, 8 kbit/s at 8 kHz
        {{0xFF, 0xFD, 0xA4, 0x00}, 576}, // MPEG 1 layer II, 192 kbit/s at 48 kHz
        {{0xFF, 0xFF, 0x18, 0x00}, 48},  // MPEG 1 layer I, 32 kbit/s at 32 kHz
    };
    for (const Stream& stream : streams) {
        SCOPED_TRACE(stream.length);
        std::vector<uint8_t> frame(stream.header, stream.header + 4);
        frame.resize(stream.length, 0);
        std::vector<uint8_t> file;
        for (int i = 0; i < 3; ++i)
            file.insert(file.end(), frame.begin(), frame.end());
        EXPECT_TRUE(engine::mpegFramesRunToTheEnd(file.data(), file.size()));
        // Cut inside the next frame's header and inside its body.
        for (size_t part : {size_t{2}, stream.length / 2}) {
            std::vector<uint8_t> cut = file;
            cut.insert(cut.end(), frame.begin(), frame.begin() + static_cast<ptrdiff_t>(part));
            EXPECT_TRUE(engine::mpegFramesRunToTheEnd(cut.data(), cut.size())) << part;
        }
        // A byte lost in the middle breaks the chain; trailing tags do not.
        std::vector<uint8_t> lost = file;
        lost.erase(lost.begin() + static_cast<ptrdiff_t>(stream.length + 10));
        EXPECT_FALSE(engine::mpegFramesRunToTheEnd(lost.data(), lost.size()));
        std::vector<uint8_t> tagged = file;
        const char id3v1[] = "TAG";
        tagged.insert(tagged.end(), id3v1, id3v1 + 3);
        tagged.resize(file.size() + 128, ' ');
        EXPECT_TRUE(engine::mpegFramesRunToTheEnd(tagged.data(), tagged.size()));
    }

    // An ID3v2 tag (its size in 7-bit bytes, and zeros after it) comes first; garbage, another
    // stream's frames and free-format frames do not chain.
    std::vector<uint8_t> frame = {0xFF, 0xF3, 0x80, 0x00};
    frame.resize(208, 0);
    std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0};
    id3.resize(10 + 128 + 16, 0); // 16 bytes of padding past the size
    id3.insert(id3.end(), frame.begin(), frame.end());
    id3.insert(id3.end(), frame.begin(), frame.begin() + 100);
    EXPECT_TRUE(engine::mpegFramesRunToTheEnd(id3.data(), id3.size()));
    std::vector<uint8_t> garbage(500, 0xA5);
    garbage.insert(garbage.end(), frame.begin(), frame.end());
    EXPECT_FALSE(engine::mpegFramesRunToTheEnd(garbage.data(), garbage.size()));
    std::vector<uint8_t> mixed = frame;
    const uint8_t otherRate[] = {0xFF, 0xF3, 0x84, 0x00};
    mixed.insert(mixed.end(), otherRate, otherRate + 4);
    mixed.resize(frame.size() + 200, 0);
    EXPECT_FALSE(engine::mpegFramesRunToTheEnd(mixed.data(), mixed.size()));
    const uint8_t freeFormat[] = {0xFF, 0xFB, 0x00, 0x00, 0, 0, 0, 0};
    EXPECT_FALSE(engine::mpegFramesRunToTheEnd(freeFormat, sizeof freeFormat));
    // A free-format header gives no length, layer I's with the padding bit (4 bytes by the formula) too.
    const uint8_t freeLayerOne[] = {0xFF, 0xFF, 0x02, 0x00, 0xFF, 0xFF, 0x02, 0x00};
    EXPECT_FALSE(engine::mpegFramesRunToTheEnd(freeLayerOne, sizeof freeLayerOne));
    EXPECT_FALSE(engine::mpegFramesRunToTheEnd(nullptr, 0));
}

TEST(AudioDecoderTest, Ima4DecodesToTheSamplesOfAnotherDecoder)
{
    // Each .s16 is what ffmpeg's decoder makes of the file (little-endian 16-bit): a wrong step or
    // index in the adaptation moves samples that a tone's pitch and level would not show, and the
    // loud square wave's edges take the largest steps of both signs. That decoder carries its
    // exact running value into the next packet where the packet's header agrees with it; this one
    // starts each packet from the header's 9 bits. Both then add the same steps, so within a
    // packet the two differ by one constant, under 128, until a sample reaches the 16-bit limits.
    for (const char* name : {"sine440_ima4", "square440_ima4"}) {
        SCOPED_TRACE(name);
        const std::string bytes = test::readFile(fixture(std::string(name) + ".s16"));
        std::vector<int16_t> reference(bytes.size() / 2);
        for (size_t i = 0; i < reference.size(); ++i)
            reference[i] = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        ASSERT_EQ(reference.size() % 64, 0u);
        engine::AudioDecoder decoder;
        ASSERT_TRUE(decoder.open(fixture(std::string(name) + ".caf"))) << decoder.getError();
        int64_t frames = 0;
        const std::vector<int16_t> pcm = decodeAll(decoder, &frames);
        ASSERT_EQ(static_cast<size_t>(frames), reference.size());
        int packetsCompared = 0;
        for (size_t packet = 0; packet < reference.size() / 64; ++packet) {
            const size_t first = packet * 64;
            const int offset = pcm[first] - reference[first];
            EXPECT_LT(std::abs(offset), 128) << "packet " << packet;
            if (packet == 0)
                EXPECT_EQ(offset, 0) << "the first packet starts from its header in both";
            bool limited = false;
            for (size_t i = first; i < first + 64; ++i)
                limited = limited || std::abs(pcm[i]) >= 32767 || std::abs(reference[i]) >= 32767;
            if (limited)
                continue;
            ++packetsCompared;
            for (size_t i = first; i < first + 64; ++i)
                ASSERT_EQ(pcm[i] - reference[i], offset) << "packet " << packet << ", sample " << i - first;
        }
        EXPECT_GE(packetsCompared, 8);
    }
}

TEST(AudioDecoderTest, DamagedIma4FilesFailCleanly)
{
    test::TempDir dir;
    const std::string whole = test::readFile(fixture("sine440_ima4.caf"));
    ASSERT_GT(whole.size(), 2000u);

    // Cut in the middle of the packets: the data chunk claims more than there is.
    engine::AudioDecoder cut;
    ASSERT_TRUE(cut.open(dir.write("cut.caf", whole.substr(0, whole.size() / 2))));
    EXPECT_TRUE(cut.claimsMoreThanItHolds());
    int64_t frames = 0;
    decodeAll(cut, &frames);
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(cut.endedEarly(frames));

    // The data chunk is the file's last: three bytes short, its last packet is not all there.
    engine::AudioDecoder shortOfOnePacket;
    ASSERT_TRUE(shortOfOnePacket.open(dir.write("short.caf", whole.substr(0, whole.size() - 3))));
    EXPECT_TRUE(shortOfOnePacket.claimsMoreThanItHolds());
    decodeAll(shortOfOnePacket, &frames);
    EXPECT_EQ(frames, 344 * 64);

    // A description with an impossible channel count, and one cut inside the header.
    std::string badChannels = whole;
    badChannels[8 + 12 + 24 + 3] = '\x7f';
    engine::AudioDecoder channels;
    EXPECT_FALSE(channels.open(dir.write("channels.caf", badChannels)));
    EXPECT_NE(channels.getError().find("IMA4"), std::string::npos);

    engine::AudioDecoder header;
    EXPECT_FALSE(header.open(dir.write("header.caf", whole.substr(0, 40))));

    // The description's rate (a big-endian double) is taken from 1 to 768,000 Hz.
    for (const auto& [rate, opens] : std::vector<std::pair<double, bool>>{
             {1.0, true}, {0.5, false}, {768000.0, true}, {768001.0, false}}) {
        SCOPED_TRACE(rate);
        std::string withRate = whole;
        uint64_t bits = 0;
        std::memcpy(&bits, &rate, sizeof bits);
        for (int i = 0; i < 8; ++i)
            withRate[8 + 12 + i] = static_cast<char>(bits >> (56 - 8 * i));
        engine::AudioDecoder decoder;
        EXPECT_EQ(decoder.open(dir.write("rate.caf", withRate)), opens) << decoder.getError();
        if (opens)
            EXPECT_EQ(decoder.getSampleRate(), static_cast<int>(rate));
    }
}

// Run as test_audio_without_ffmpeg, with a libavformat that has none of FFmpeg's functions first on
// the library path: MP4 sounds are refused with libsndfile's reason, the missing library is named
// once in the log however many files ask, and what libsndfile reads still decodes.
TEST(WithoutFfmpeg, Mp4SoundsAreRefusedAfterOneLineNamingTheLibrary)
{
    if (!std::getenv("ENGINE_TEST_WITHOUT_FFMPEG"))
        GTEST_SKIP() << "runs as test_audio_without_ffmpeg";
    test::LogCapture log;
    for (const char* name : {"sine440.m4a", "sine440_alac.m4a", "sine440.aac"}) {
        SCOPED_TRACE(name);
        engine::AudioDecoder decoder;
        EXPECT_FALSE(decoder.open(fixture(name)));
        EXPECT_FALSE(decoder.getError().empty());
        EXPECT_EQ(decoder.getError().find("MP4 or AAC"), std::string::npos) << decoder.getError();
    }
    const std::string lines = log.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(lines.rfind("AudioDecoder: MP4 and AAC sounds cannot be read: libavformat.so.", 0), 0u)
        << lines;
    EXPECT_NE(lines.find(" no function "), std::string::npos) << lines;

    engine::AudioDecoder wav;
    ASSERT_TRUE(wav.open(fixture("sine440.wav"))) << wav.getError();
    int64_t frames = 0;
    decodeAll(wav, &frames);
    EXPECT_GT(frames, 0);
}

} // namespace
