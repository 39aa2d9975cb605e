// AudioDecoder: the platform's audio-file reader on this machine. It opens a sound file with
// libsndfile (WAV, AIFF, CAF, FLAC, Ogg Vorbis and Opus, MP3, ...), with CafIma4Reader for
// Apple IMA4 inside CAF, or with FfmpegAudioReader for AAC and Apple Lossless in MP4, and delivers
// interleaved 16-bit native-endian frames (or, for the plain reader of 8-bit files, the file's bytes as
// unsigned samples). It also says what the file claims and whether the file holds less than that, so that
// callers can refuse truncated data. One decoder belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace engine {

class CafIma4Reader;
class FfmpegAudioReader;

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // False with getError() (and, from libsndfile, getErrorCode()) saying why.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    int getChannels() const { return _channels; }
    int getSampleRate() const { return _sampleRate; }
    // The length the file claims (an estimate for MP3).
    int64_t getFrameCount() const { return _frames; }

    // Stored as integer PCM (not compressed, not floating point), with this many bits per sample.
    bool isLinearPCM() const { return _bitsPerSample > 0; }
    int getBitsPerSample() const { return _bitsPerSample; }
    bool isBigEndian() const { return _bigEndian; }

    // The header promises more sample data than the file holds (a cut-off WAV or AIFF file).
    bool claimsMoreThanItHolds() const { return _claimsMore; }

    const std::string& getError() const { return _error; }
    long getErrorCode() const { return _errorCode; }

    // Frames read into `out` (frames x channels samples); 0 at the end of the data or on an error.
    int64_t readFrames16(int16_t* out, int64_t frames);
    // 8-bit linear files only: the samples as unsigned bytes (what OpenAL's 8-bit formats take).
    int64_t readFrames8(uint8_t* out, int64_t frames);
    bool seek(int64_t frame);

    // After reading to the end: whether the data ended in a decoding error, or so far short of
    // the claimed length that the file must be damaged (MP3 lengths are estimates and may fall
    // short by a little). An MP3 file that was only cut short has not ended early: what is left
    // of it is all there is, and plays.
    bool endedEarly(int64_t framesRead) const;
    // Why endedEarly is true, for the log.
    std::string describeEarlyEnd(int64_t framesRead) const;

private:
    void inspectLibsndfile(int format);
    bool openWithFfmpeg(const std::string& path);
    // An MP3 file whose frames run unbroken into the end of the file (walked once, then kept).
    bool mpegFramesRunToTheCut() const;
    int64_t readFloatFrames16(int16_t* out, int64_t frames);

    sf_private_tag* _file = nullptr;
    std::unique_ptr<CafIma4Reader> _ima4;
    std::unique_ptr<FfmpegAudioReader> _ffmpeg;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frames = 0;
    int _bitsPerSample = 0;
    bool _signed8 = false;
    // Stored as 32- or 64-bit floating point: read as floats and scaled here, since libsndfile's
    // own conversion to 16 bits does not scale them (every sample comes out as 0 or +-1).
    bool _floatingPoint = false;
    std::vector<float> _floatChunk;
    bool _bigEndian = false;
    bool _claimsMore = false;
    std::string _path;
    bool _mpeg = false;
    mutable int _mpegCut = -1; // unknown, false or true
    std::string _error;
    long _errorCode = 0;
};

} // namespace engine
