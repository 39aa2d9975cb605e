// AudioDecoder: libsndfile (or the IMA4 reader) behind one interface, with the checks that tell
// a complete file from a damaged one.
#include "audio/linux/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/linux/CafIma4Reader.h"
#include "audio/linux/FfmpegAudioReader.h"
#include "audio/linux/MpegFrames.h"

namespace engine {

namespace {

// Opens a sound file with the first of three readers that takes it, notes its format and claimed
// length, and delivers frames from that reader. The IMA4 reader is asked first, then libsndfile,
// and FFmpeg only when libsndfile refuses. Callers read until nothing more comes and then pass
// their total to endedEarly, which weighs it against the claimed length, the decoder's error state
// and what was learnt at opening. describeEarlyEnd puts the reason into words.
constexpr int kAudioDecoderMaxRate = 768000;
// An MP3 file larger than this is not walked to tell a cut from damage (an hour at 320 kbit/s
// is 144 MB).
constexpr off_t kAudioDecoderMaxMpegBytes = 256 * 1024 * 1024;

// The number 1 in two bytes is stored as 1, 0 on a little-endian machine and 0, 1 on a big-endian
// one, so the first byte decides.
bool audioDecoderHostIsBigEndian()
{
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

// libsndfile notes in its log when a chunk claims more bytes than the file holds, as in
// "data : 44100 (should be 22028)"; there is no other way to learn it, because the frame count
// it reports is already cut down to what is there.
bool audioDecoderLogShowsShortChunk(const char* logText)
{
    std::string log(logText);
    size_t lineStart = 0;
    while (lineStart < log.size()) {
        size_t lineEnd = log.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = log.size();
        std::string line = log.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // rfind with position 0 matches only at the start of the line. It limits the test to the
        // chunks that hold samples: "data" in WAV and "SSND" in AIFF.
        if (line.rfind("data", 0) != 0 && line.rfind("SSND", 0) != 0)
            continue;
        size_t colon = line.find(':');
        size_t should = line.find("(should be ");
        if (colon == std::string::npos || should == std::string::npos || should < colon)
            continue;
        const char* claimedBegin = line.c_str() + colon + 1;
        // from_chars does not skip leading spaces, so they are stepped over here.
        while (*claimedBegin == ' ')
            ++claimedBegin;
        long long claimed = 0;
        long long actual = 0;
        const char* lineEndPtr = line.c_str() + line.size();
        auto claimedResult = std::from_chars(claimedBegin, lineEndPtr, claimed);
        // "(should be " is 11 characters long. For "data : 44100 (should be 22028)" the claim is
        // 44100 and the actual size 22028, so the chunk is short.
        auto actualResult = std::from_chars(line.c_str() + should + 11, lineEndPtr, actual);
        if (claimedResult.ec == std::errc() && actualResult.ec == std::errc() && claimed > actual)
            return true;
    }
    return false;
}

} // namespace

AudioDecoder::AudioDecoder() = default;

AudioDecoder::~AudioDecoder()
{
    close();
}

// Can be called repeatedly. The error text and format fields stay as they are, which lets open set
// an error first and close the file afterwards.
void AudioDecoder::close()
{
    if (_file)
        sf_close(_file);
    _file = nullptr;
    _ima4.reset();
    _ffmpeg.reset();
}

bool AudioDecoder::isOpen() const
{
    // At most one of the three is set at a time, since open closes the previous reader first.
    return _file || _ima4 || _ffmpeg;
}

bool AudioDecoder::open(const std::string& path)
{
    close();
    _channels = 0;
    _sampleRate = 0;
    _frames = 0;
    _bitsPerSample = 0;
    _signed8 = false;
    _floatingPoint = false;
    _bigEndian = false;
    _claimsMore = false;
    _path = path;
    _mpeg = false;
    _mpegCut = -1;
    _error.clear();
    _errorCode = 0;
    if (path.empty()) {
        _error = "no file name";
        return false;
    }

    auto ima4 = std::make_unique<CafIma4Reader>();
    switch (ima4->open(path)) {
    case CafIma4Reader::Probe::Opened:
        _channels = ima4->getChannels();
        _sampleRate = ima4->getSampleRate();
        _frames = ima4->getFrameCount();
        _claimsMore = ima4->claimsMoreThanItHolds();
        _ima4 = std::move(ima4);
        return true;
    // A file recognised as IMA4 but unreadable ends the attempt; the other readers are not asked.
    case CafIma4Reader::Probe::Failed:
        _error = "Apple IMA4 in CAF: " + ima4->getError();
        return false;
    case CafIma4Reader::Probe::NotIma4:
        break;
    }

    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    _file = sf_open(path.c_str(), SFM_READ, &info);
    if (!_file) {
        // With no file handle, libsndfile reports why the last open failed. It is saved before
        // FFmpeg is tried, so it remains the reason when FFmpeg does not know the file either.
        _errorCode = sf_error(nullptr);
        _error = sf_strerror(nullptr);
        return openWithFfmpeg(path);
    }
    if (info.channels < 1 || info.samplerate < 1 || info.samplerate > kAudioDecoderMaxRate) {
        _error = "the channel count or sample rate is out of range";
        close();
        return false;
    }
    _channels = info.channels;
    _sampleRate = info.samplerate;
    _frames = info.frames;
    inspectLibsndfile(info.format);
    return true;
}

bool AudioDecoder::openWithFfmpeg(const std::string& path)
{
    auto ffmpeg = std::make_unique<FfmpegAudioReader>();
    switch (ffmpeg->open(path)) {
    case FfmpegAudioReader::Probe::Opened:
        _channels = ffmpeg->getChannels();
        _sampleRate = ffmpeg->getSampleRate();
        _frames = ffmpeg->getFrameCount();
        // Removes the reason libsndfile left behind, because the open has now succeeded.
        _error.clear();
        _errorCode = 0;
        _ffmpeg = std::move(ffmpeg);
        return true;
    case FfmpegAudioReader::Probe::Failed:
        _error = "MP4 or AAC file: " + ffmpeg->getError();
        _errorCode = ffmpeg->getErrorCode();
        return false;
    case FfmpegAudioReader::Probe::NotHandled:
        break;
    }
    // Not a file of FFmpeg's containers either: libsndfile's reason stands.
    return false;
}

void AudioDecoder::inspectLibsndfile(int format)
{
    // The type mask picks out the container and the submask below picks out the sample encoding.
    _mpeg = (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
        _bitsPerSample = 8;
        _signed8 = true;
        break;
    case SF_FORMAT_PCM_U8:
        _bitsPerSample = 8;
        break;
    case SF_FORMAT_PCM_16:
        _bitsPerSample = 16;
        break;
    case SF_FORMAT_PCM_24:
        _bitsPerSample = 24;
        break;
    case SF_FORMAT_PCM_32:
        _bitsPerSample = 32;
        break;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        // Zero bits makes isLinearPCM false for floating point; the flag sends reads through
        // readFloatFrames16.
        _bitsPerSample = 0;
        _floatingPoint = true;
        break;
    default:
        _bitsPerSample = 0;
        break;
    }
    if (_bitsPerSample > 8) {
        bool swapped = sf_command(_file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
        // A needed swap means the file's order is the opposite of the host's. On a little-endian
        // host, swapped gives big-endian; on a big-endian host, swapped gives little-endian.
        // Samples of 8 bits have no byte order, hence the test above.
        _bigEndian = swapped != audioDecoderHostIsBigEndian();
    }
    // The buffer starts zeroed and one byte less is offered below, so the text ends in a null
    // however long the log is.
    std::vector<char> logText(16384, '\0');
    sf_command(_file, SFC_GET_LOG_INFO, logText.data(), static_cast<int>(logText.size() - 1));
    _claimsMore = audioDecoderLogShowsShortChunk(logText.data());
}

int64_t AudioDecoder::readFrames16(int16_t* out, int64_t frames)
{
    if (!out || frames <= 0)
        return 0;
    if (_ima4)
        return _ima4->readFrames(out, frames);
    if (_ffmpeg)
        return _ffmpeg->readFrames(out, frames);
    if (!_file)
        return 0;
    if (_floatingPoint)
        return readFloatFrames16(out, frames);
    sf_count_t read = sf_readf_short(_file, out, frames);
    return read > 0 ? read : 0;
}

int64_t AudioDecoder::readFloatFrames16(int16_t* out, int64_t frames)
{
    constexpr int64_t kChunkFrames = 4096;
    int64_t done = 0;
    // Sized for a full chunk, 8192 floats for stereo, and kept as a member so that later calls
    // reuse the memory.
    _floatChunk.resize(static_cast<size_t>(kChunkFrames) * _channels);
    while (done < frames) {
        sf_count_t read = sf_readf_float(_file, _floatChunk.data(), std::min(kChunkFrames, frames - done));
        if (read <= 0)
            break;
        int16_t* to = out + done * _channels;
        for (int64_t i = 0; i < read * _channels; ++i) {
            // Out-of-range samples clip; NaN becomes silence.
            float sample = _floatChunk[static_cast<size_t>(i)];
            // Comparisons with NaN are false, so it falls through to the last test, where it
            // differs from itself and becomes 0.
            sample = sample > 1.0f ? 1.0f : sample < -1.0f ? -1.0f : sample == sample ? sample : 0.0f;
            // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
            to[i] = static_cast<int16_t>(std::lrint(sample * 32767.0f));
        }
        done += read;
    }
    return done;
}

int64_t AudioDecoder::readFrames8(uint8_t* out, int64_t frames)
{
    // Raw bytes come only from libsndfile, so a file opened by another reader gives 0 here.
    if (!out || frames <= 0 || !_file || _bitsPerSample != 8)
        return 0;
    sf_count_t bytes = sf_read_raw(_file, out, frames * _channels);
    if (bytes <= 0)
        return 0;
    int64_t whole = bytes / _channels;
    // Flipping the top bit moves signed samples to the unsigned range: -128 becomes 0, 0 becomes
    // 128 and 127 becomes 255.
    if (_signed8)
        for (int64_t i = 0; i < whole * _channels; ++i)
            out[i] ^= 0x80;
    return whole;
}

bool AudioDecoder::seek(int64_t frame)
{
    if (_ima4)
        return _ima4->seek(frame);
    if (_ffmpeg)
        return _ffmpeg->seek(frame);
    if (!_file || frame < 0)
        return false;
    return sf_seek(_file, frame, SEEK_SET) >= 0;
}

bool AudioDecoder::endedEarly(int64_t framesRead) const
{
    if (_claimsMore)
        return true;
    if (_file && sf_error(_file) != SF_ERR_NO_ERROR)
        return true;
    if (_ffmpeg && _ffmpeg->failedToDecode())
        return true;
    // No usable length is known here, so only a file that gave no frames at all counts as ended
    // early.
    if (_frames <= 0 || _frames == SF_COUNT_MAX)
        return framesRead <= 0;
    // MP3 lengths are estimated from the bit rate and have been seen 0.5 % too long; one MPEG
    // frame (1152 samples) more covers short files.
    if (framesRead >= _frames - (_frames / 100 + 1152))
        return false;
    // Reached only when the shortfall exceeds the allowance: with 100000 frames claimed it is 1000
    // + 1152, so 97848 or more passes above. An MP3 that gave some frames is then excused if its
    // frames run to the end of the file.
    return !(_mpeg && framesRead > 0 && mpegFramesRunToTheCut());
}

// Reads the file again by its path, so the decoder's own position is not disturbed.
bool AudioDecoder::mpegFramesRunToTheCut() const
{
    if (_mpegCut < 0) {
        // Set to "no" before trying, so a file that is too large, cannot be opened or reads short
        // counts as not merely cut, and is not tried again until open resets the value.
        _mpegCut = 0;
        if (FILE* file = fopen(_path.c_str(), "rb")) {
            std::vector<uint8_t> bytes;
            if (fseeko(file, 0, SEEK_END) == 0) {
                const off_t size = ftello(file);
                if (size > 0 && size <= kAudioDecoderMaxMpegBytes && fseeko(file, 0, SEEK_SET) == 0) {
                    bytes.resize(static_cast<size_t>(size));
                    if (fread(bytes.data(), 1, bytes.size(), file) == bytes.size())
                        _mpegCut = mpegFramesRunToTheEnd(bytes.data(), bytes.size()) ? 1 : 0;
                }
            }
            fclose(file);
        }
    }
    return _mpegCut == 1;
}

// Meant for use after endedEarly returned true. The tests follow its order, so the text names the
// condition that decided; what remains is the shortfall in frames.
std::string AudioDecoder::describeEarlyEnd(int64_t framesRead) const
{
    if (_claimsMore)
        return "its header claims more sample data than the file holds";
    if (_file && sf_error(_file) != SF_ERR_NO_ERROR)
        return std::string("decoding failed: ") + sf_strerror(_file);
    if (_ffmpeg && _ffmpeg->failedToDecode())
        return "decoding failed: its data is damaged";
    return "it holds " + std::to_string(framesRead) + " of the " + std::to_string(_frames) +
           " frames its header claims";
}

} // namespace engine
