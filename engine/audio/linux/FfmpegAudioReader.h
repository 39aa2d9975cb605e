// FfmpegAudioReader: decodes the sound files that libsndfile cannot read, through FFmpeg's
// libavformat, libavcodec and libswresample: AAC and Apple Lossless in MP4 (.m4a, .mp4, .3gp,
// .mov), the phone's usual compressed format, and raw ADTS AAC. Only those containers and
// encodings are taken, and only from local files, so that a damaged file of another kind keeps
// the refusal libsndfile gave it. Frames are delivered as interleaved native-endian 16-bit
// samples at the file's own rate and channel count, decoded a packet at a time. FFmpeg is opened
// by the first file that comes here (FfmpegLibrary.h); without it no file is taken, after one
// log line naming what is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace engine {

struct FfmpegFunctions;

class FfmpegAudioReader {
public:
    enum class Probe {
        NotHandled, // not a container this reader takes: libsndfile's answer stands
        Opened,
        Failed, // a container this reader takes that cannot be decoded; getError says why
    };

    FfmpegAudioReader() = default;
    ~FfmpegAudioReader();
    FfmpegAudioReader(const FfmpegAudioReader&) = delete;
    FfmpegAudioReader& operator=(const FfmpegAudioReader&) = delete;

    Probe open(const std::string& path);
    void close();

    int getChannels() const { return _channels; }
    int getSampleRate() const { return _sampleRate; }
    // The length the container states (an estimate for raw AAC), 0 when it states none.
    int64_t getFrameCount() const { return _claimedFrames; }
    const std::string& getError() const { return _error; }
    // The FFmpeg error code behind getError, 0 when there is none.
    int getErrorCode() const { return _errorCode; }

    // Frames read into `out` (frames x channels samples); 0 at the end of the data or after a
    // decoding error.
    int64_t readFrames(int16_t* out, int64_t frames);
    // Exact to the frame: decodes from the start (reopening the file to go back) and drops
    // what lies before `frame`.
    bool seek(int64_t frame);
    // Reading stopped on damaged data rather than at the end of the file.
    bool failedToDecode() const { return _decodeFailed; }

private:
    Probe openFile(const std::string& path);
    // Decodes the next frame into _pending; false at the end or on an error.
    bool decodeMore();
    Probe fail(const std::string& why, int code = 0);

    std::string _path;
    // FFmpeg's table (audio/linux/FfmpegLibrary.h), once a file was opened.
    const FfmpegFunctions* _av = nullptr;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _frame = nullptr;
    SwrContext* _resampler = nullptr;
    int _stream = -1;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _claimedFrames = 0;
    // The container's length is exact: nothing past it is handed out.
    bool _exactLength = false;
    // Decoded frames not yet handed out, from _pendingStart on.
    std::vector<int16_t> _pending;
    size_t _pendingStart = 0;
    int64_t _position = 0;
    bool _flushed = false;
    bool _ended = false;
    bool _decodeFailed = false;
    std::string _error;
    int _errorCode = 0;
};

} // namespace engine
