// CafIma4Reader: the CAF chunk walk and the IMA ADPCM decoder.
#include "audio/linux/CafIma4Reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/base/ByteCursor.h"

namespace engine {

namespace {

// Opens a CAF file, checks that it is IMA4 and delivers its sound as 16-bit frames. open walks the
// chunks and works out two lengths: what the headers claim and what the file's bytes can back up.
// readFrames maps the current position to a packet, has decodePacket fill a one-packet cache, and
// copies out of it. Since each packet carries its own decoder state, seek only has to move the
// position. The file handle, position and cache are shared by these methods, so a reader serves
// one caller at a time.
const int kCafIma4StepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Step index change per code. Magnitudes 0 to 3 lower the index by 1, while 4 to 7 raise it by 2
// to 8; the sign bit has no influence, so the second half repeats the first.
const int kCafIma4IndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Seeks to an absolute offset each time, so callers need not track the file position. A short read
// counts as failure.
bool cafIma4ReadAt(FILE* file, int64_t offset, unsigned char* out, size_t count)
{
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return fread(out, 1, count, file) == count;
}

} // namespace

CafIma4Reader::~CafIma4Reader()
{
    close();
}

void CafIma4Reader::close()
{
    if (_file)
        fclose(_file);
    _file = nullptr;
    // Forgets the cached packet, or the next file's packet of the same number would be answered
    // with old samples.
    _decodedPacket = -1;
}

// Used once the file is known to be IMA4; earlier rejections return NotIma4 and leave the error
// empty. close does not touch _error, so the reason survives.
CafIma4Reader::Probe CafIma4Reader::failed(const std::string& why)
{
    _error = why;
    close();
    return Probe::Failed;
}

CafIma4Reader::Probe CafIma4Reader::open(const std::string& path)
{
    close();
    _error.clear();
    _file = fopen(path.c_str(), "rb");
    if (!_file)
        return Probe::NotIma4;
    if (fseeko(_file, 0, SEEK_END) != 0) {
        close();
        return Probe::NotIma4;
    }
    const int64_t fileSize = ftello(_file);

    unsigned char header[8];
    if (fileSize < 8 || !cafIma4ReadAt(_file, 0, header, sizeof header) ||
        std::memcmp(header, "caff", 4) != 0) {
        close();
        return Probe::NotIma4;
    }

    bool haveDesc = false;
    bool haveData = false;
    // -1 marks a missing 'pakt' chunk, since 0 would be a real count.
    int64_t paktValidFrames = -1;
    int64_t paktPackets = -1;
    int64_t priming = 0;
    int64_t dataSize = 0;
    int64_t offset = 8;
    // A chunk header takes 12 bytes: a 4-byte tag and a 64-bit big-endian size that does not
    // include the header.
    while (offset + 12 <= fileSize) {
        unsigned char chunk[12];
        if (!cafIma4ReadAt(_file, offset, chunk, sizeof chunk))
            break;
        const int64_t size = static_cast<int64_t>(loadBE64(chunk + 4));
        const int64_t body = offset + 12;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        if (!haveDesc) {
            // The stream description must come first; anything else is not ours to judge.
            if (std::memcmp(chunk, "desc", 4) != 0 || size < 32 || body + 32 > fileSize) {
                close();
                return Probe::NotIma4;
            }
            unsigned char desc[32];
            if (!cafIma4ReadAt(_file, body, desc, sizeof desc)) {
                close();
                return Probe::NotIma4;
            }
            ByteCursor fields(desc, sizeof desc);
            const double rate = fields.readF64BE();
            // From this tag on, a bad field means Failed rather than NotIma4.
            if (!fields.readTag("ima4")) {
                close();
                return Probe::NotIma4;
            }
            // Skips the format flags.
            fields.skip(4);
            const uint32_t bytesPerPacket = fields.readU32BE();
            const uint32_t framesPerPacket = fields.readU32BE();
            const uint32_t channels = fields.readU32BE();
            if (!std::isfinite(rate) || rate < 1.0 || rate > 768000.0)
                return failed("the sample rate is out of range");
            if (channels < 1 || channels > 8)
                return failed("the channel count is out of range");
            // The decoder relies on this fixed layout: a stereo packet must have 68 bytes for 64
            // frames.
            if (framesPerPacket != kFramesPerPacket || bytesPerPacket != kBytesPerChannelPacket * channels)
                return failed("the packet layout is not that of IMA4");
            _sampleRate = static_cast<int>(std::lround(rate));
            _channels = static_cast<int>(channels);
            haveDesc = true;
        } else if (std::memcmp(chunk, "pakt", 4) == 0 && size >= 24 && body + 24 <= fileSize) {
            unsigned char pakt[24];
            if (cafIma4ReadAt(_file, body, pakt, sizeof pakt)) {
                ByteCursor fields(pakt, sizeof pakt);
                paktPackets = static_cast<int64_t>(fields.readU64BE());
                paktValidFrames = static_cast<int64_t>(fields.readU64BE());
                priming = fields.readI32BE();
            }
        } else if (isData) {
            // A size of -1 means "up to the end of the file"; the first 4 bytes are an edit count.
            const int64_t available = fileSize - body;
            dataSize = size < 0 ? available : size;
            if (dataSize < 4)
                return failed("the data chunk is too short");
            dataSize -= 4;
            _dataOffset = body + 4;
            const int64_t packetBytes = static_cast<int64_t>(kBytesPerChannelPacket) * _channels;
            // Present packets are limited by the bytes really there, claimed ones by the chunk
            // size alone. If a stereo chunk promises 6800 bytes of packets and the file ends after
            // 3400, 100 are claimed and 50 present. Division drops a partial last packet.
            _packetsPresent = std::min(dataSize, std::max<int64_t>(available - 4, 0)) / packetBytes;
            _claimedPackets = dataSize / packetBytes;
            haveData = true;
            break;
        }
        // Compares with the bytes left instead of adding first, so a huge size cannot overflow the
        // offset.
        if (size < 0 || size > fileSize - body)
            break;
        offset = body + size;
    }
    if (!haveDesc) {
        close();
        return Probe::NotIma4;
    }
    if (!haveData)
        return failed("it has no data chunk");

    if (paktPackets >= 0)
        _claimedPackets = std::max(_claimedPackets, paktPackets);
    // An implausible priming count, negative or above 256 frames, is treated as none.
    if (priming < 0 || priming > kFramesPerPacket * 4)
        priming = 0;
    // With 10 packets and 64 priming frames, 576 remain. A 'pakt' count of 500 is taken as it
    // stands, while 600 is cut to 576.
    const int64_t packetFrames = _claimedPackets * kFramesPerPacket - priming;
    _claimedFrames = paktValidFrames >= 0 ? std::min(paktValidFrames, packetFrames) : packetFrames;
    if (_claimedFrames <= 0)
        return failed("it holds no frames");
    _position = 0;
    _decodedPacket = -1;
    // The priming frames are decoded and dropped, so positions count from the first real frame.
    _priming = priming;
    _packetFrames.assign(static_cast<size_t>(kFramesPerPacket) * _channels, 0);
    _packetBytes.assign(static_cast<size_t>(kBytesPerChannelPacket) * _channels, 0);
    return Probe::Opened;
}

bool CafIma4Reader::decodePacket(int64_t packet)
{
    if (packet == _decodedPacket)
        return true;
    if (!_file || packet < 0 || packet >= _packetsPresent)
        return false;
    const int64_t packetBytes = static_cast<int64_t>(_packetBytes.size());
    // A failed read leaves _packetFrames untouched, so _decodedPacket still describes them.
    if (!cafIma4ReadAt(_file, _dataOffset + packet * packetBytes, _packetBytes.data(), _packetBytes.size()))
        return false;
    for (int channel = 0; channel < _channels; ++channel) {
        const unsigned char* block = _packetBytes.data() + channel * kBytesPerChannelPacket;
        const int header = loadBE16(block);
        // The cast restores the sign: header 0xFF85 gives predictor -128 and step index 5. The
        // 7-bit index can reach 127, hence the limit to the table's last entry.
        int predictor = static_cast<int16_t>(header & 0xFF80);
        int index = std::min(header & 0x7F, 88);
        for (int i = 0; i < kFramesPerPacket; ++i) {
            const int byte = block[2 + i / 2];
            const int code = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
            const int step = kCafIma4StepTable[index];
            // Adds up step/8 plus step, step/2 and step/4 for the code's set bits. At index 0 the
            // step is 7, so code 5 gives 0 + 1 + 7 = 8 and moves the index to 4; code 13 gives -8
            // with the same index change.
            int diff = step >> 3;
            if (code & 1)
                diff += step >> 2;
            if (code & 2)
                diff += step >> 1;
            if (code & 4)
                diff += step;
            if (code & 8)
                diff = -diff;
            predictor = std::clamp(predictor + diff, -32768, 32767);
            index = std::clamp(index + kCafIma4IndexTable[code], 0, 88);
            _packetFrames[static_cast<size_t>(i) * _channels + channel] = static_cast<int16_t>(predictor);
        }
    }
    _decodedPacket = packet;
    return true;
}

int64_t CafIma4Reader::readFrames(int16_t* out, int64_t frames)
{
    if (!_file || !out || frames <= 0)
        return 0;
    // Can be below the claimed length for a truncated file, and negative if priming exceeds the
    // packets present; the loop then delivers nothing.
    const int64_t present = std::min(_claimedFrames, _packetsPresent * kFramesPerPacket - _priming);
    int64_t done = 0;
    while (done < frames && _position < present) {
        const int64_t streamFrame = _position + _priming;
        const int64_t packet = streamFrame / kFramesPerPacket;
        if (!decodePacket(packet))
            break;
        const int64_t inPacket = streamFrame % kFramesPerPacket;
        // Stops at the request, the packet's end or the sound's end, whichever is nearest. At
        // position 100 with 64 priming frames, stream frame 164 is frame 36 of packet 2, so at
        // most 28 frames are copied.
        const int64_t count = std::min({frames - done, kFramesPerPacket - inPacket, present - _position});
        std::memcpy(out + done * _channels, _packetFrames.data() + inPacket * _channels,
                    static_cast<size_t>(count * _channels) * sizeof(int16_t));
        done += count;
        _position += count;
    }
    return done;
}

bool CafIma4Reader::seek(int64_t frame)
{
    // The end position itself is allowed. In a truncated file a position beyond the packets
    // present is accepted too, and readFrames then returns 0.
    if (!_file || frame < 0 || frame > _claimedFrames)
        return false;
    _position = frame;
    return true;
}

} // namespace engine
