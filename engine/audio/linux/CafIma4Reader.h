// CafIma4Reader: decodes Apple IMA4 ADPCM inside a Core Audio Format file, the one encoding of
// phone game assets that libsndfile cannot read. A CAF file is a "caff" header followed by
// chunks ('desc' holds the stream description, 'pakt' optionally the exact frame count, 'data'
// the packets); an IMA4 packet holds 64 frames per channel in 34 bytes per channel: a 16-bit
// big-endian header (predictor in the top 9 bits, step index in the low 7) and 32 bytes of
// 4-bit codes, low nibble first. Every read is bounded by the file's real size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class CafIma4Reader {
public:
    enum class Probe {
        NotIma4, // not a CAF file, or a CAF file of another encoding: let libsndfile read it
        Opened,
        Failed, // a CAF IMA4 file that cannot be read; getError says why
    };

    CafIma4Reader() = default;
    ~CafIma4Reader();
    CafIma4Reader(const CafIma4Reader&) = delete;
    CafIma4Reader& operator=(const CafIma4Reader&) = delete;

    Probe open(const std::string& path);
    void close();

    int getChannels() const { return _channels; }
    int getSampleRate() const { return _sampleRate; }
    // The frames the header promises ('pakt' when present, else whole packets in 'data').
    int64_t getFrameCount() const { return _claimedFrames; }
    // The header promises more packets than the file holds.
    bool claimsMoreThanItHolds() const { return _claimedPackets > _packetsPresent; }
    const std::string& getError() const { return _error; }

    // Interleaved native-endian 16-bit frames; stops at the end of the frames present.
    int64_t readFrames(int16_t* out, int64_t frames);
    bool seek(int64_t frame);

private:
    static constexpr int kFramesPerPacket = 64;
    static constexpr int kBytesPerChannelPacket = 34;

    Probe failed(const std::string& why);
    bool decodePacket(int64_t packet);

    FILE* _file = nullptr;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _dataOffset = 0;
    int64_t _packetsPresent = 0;
    int64_t _claimedPackets = 0;
    int64_t _claimedFrames = 0;
    int64_t _priming = 0;  // frames of the first packet that precede the sound
    int64_t _position = 0; // next frame to deliver
    int64_t _decodedPacket = -1;
    std::vector<int16_t> _packetFrames; // one packet, interleaved
    std::vector<unsigned char> _packetBytes;
    std::string _error;
};

} // namespace engine
