// FfmpegAudioReader: libavformat finds the audio stream, libavcodec decodes its packets and
// libswresample interleaves and converts each decoded frame to 16-bit samples.
#include "audio/linux/FfmpegAudioReader.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "audio/linux/FfmpegLibrary.h"
#include "foundation/base/Log.h"

namespace engine {

namespace {

// Reads AAC and Apple Lossless sound through FFmpeg functions reached by the table in _av.
// openFile builds the chain of demuxer, decoder and converter, and any failure along the way tears
// it down through close. readFrames empties _pending, the samples of one decoded frame, and calls
// decodeMore whenever it runs dry. seek has no shortcut: it decodes and discards to go forward,
// and reopens the file first to go back. _position counts delivered frames and ties reading and
// seeking together.
constexpr int kFfmpegMaxRate = 768000;
constexpr int kFfmpegMaxChannels = 8;
// The demuxers this reader takes: MP4 and its relatives, and raw ADTS AAC.
constexpr const char* kFfmpegFormats = "mov,mp4,m4a,3gp,3g2,mj2,aac";

} // namespace

FfmpegAudioReader::~FfmpegAudioReader()
{
    close();
}

void FfmpegAudioReader::close()
{
    // What is held came from the table, so it is open when anything is.
    if (_av) {
        // Each of these calls accepts a null object and resets the pointer, so a half-built chain
        // and a repeated close are both fine. The path, format and length fields are kept, and
        // seek needs the path to reopen.
        _av->swr_free(&_resampler);
        _av->av_frame_free(&_frame);
        _av->av_packet_free(&_packet);
        _av->avcodec_free_context(&_codec);
        _av->avformat_close_input(&_format);
    }
    _stream = -1;
    _pending.clear();
    _pendingStart = 0;
    _position = 0;
    _flushed = false;
    _ended = false;
    _decodeFailed = false;
}

// Frees whatever openFile had built so far, then records the reason; code holds FFmpeg's status
// where there is one.
FfmpegAudioReader::Probe FfmpegAudioReader::fail(const std::string& why, int code)
{
    close();
    _error = why;
    _errorCode = code;
    return Probe::Failed;
}

FfmpegAudioReader::Probe FfmpegAudioReader::open(const std::string& path)
{
    close();
    // Stored before opening because seek reopens from it.
    _path = path;
    _channels = 0;
    _sampleRate = 0;
    _claimedFrames = 0;
    _error.clear();
    _errorCode = 0;
    return openFile(path);
}

// Expects a closed reader: both callers, open and seek, run close first.
FfmpegAudioReader::Probe FfmpegAudioReader::openFile(const std::string& path)
{
    _av = ffmpegFunctions();
    if (!_av) {
        // Without FFmpeg no file is of a container this reader takes: libsndfile's reason stands.
        static std::once_flag once;
        // The flag is shared by all readers, so the reason is logged once per process rather than
        // for each sound.
        std::call_once(once, [] {
            log("AudioDecoder: MP4 and AAC sounds cannot be read: %s", ffmpegFailure().c_str());
        });
        return Probe::NotHandled;
    }
    // Local files only, whatever the name looks like, and only the containers above.
    AVDictionary* options = nullptr;
    _av->av_dict_set(&options, "protocol_whitelist", "file", 0);
    _av->av_dict_set(&options, "format_whitelist", kFfmpegFormats, 0);
    // The "file:" prefix keeps a name that contains a colon from being parsed as a protocol.
    int status = _av->avformat_open_input(&_format, ("file:" + path).c_str(), nullptr, &options);
    _av->av_dict_free(&options);
    if (status < 0) {
        // A failed open has already freed the context, so there is nothing to close here.
        _format = nullptr;
        return Probe::NotHandled;
    }

    status = _av->avformat_find_stream_info(_format, nullptr);
    if (status < 0)
        return fail("the stream cannot be read: " + ffmpegErrorText(status), status);
    const AVCodec* decoder = nullptr;
    _stream = _av->av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (_stream < 0)
        return fail("it holds no audio stream", _stream);
    const AVStream* stream = _format->streams[_stream];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->codec_id != AV_CODEC_ID_AAC && parameters->codec_id != AV_CODEC_ID_ALAC)
        return fail(std::string("its ") + _av->avcodec_get_name(parameters->codec_id) +
                    " audio is not AAC or Apple Lossless");
    if (!decoder)
        return fail(std::string("no decoder for ") + _av->avcodec_get_name(parameters->codec_id));
    // Checked before anything is sized by these values; the upper limits also keep buffer sizes
    // small.
    const int channels = parameters->ch_layout.nb_channels;
    if (channels < 1 || channels > kFfmpegMaxChannels || parameters->sample_rate < 1 ||
        parameters->sample_rate > kFfmpegMaxRate)
        return fail("the channel count or sample rate is out of range");

    _codec = _av->avcodec_alloc_context3(decoder);
    if (!_codec)
        return fail("out of memory");
    status = _av->avcodec_parameters_to_context(_codec, parameters);
    if (status >= 0)
        status = _av->avcodec_open2(_codec, decoder, nullptr);
    if (status < 0)
        return fail("the decoder does not start: " + ffmpegErrorText(status), status);

    AVChannelLayout layout;
    if (parameters->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        _av->av_channel_layout_default(&layout, channels);
    else
        _av->av_channel_layout_copy(&layout, &parameters->ch_layout);
    // Layout and rate are the same on both sides, so only the sample format changes, for example
    // from planar float to interleaved 16-bit, and frame counts are preserved.
    status = _av->swr_alloc_set_opts2(&_resampler, &layout, AV_SAMPLE_FMT_S16, parameters->sample_rate,
                                      &layout, _codec->sample_fmt, parameters->sample_rate, 0, nullptr);
    _av->av_channel_layout_uninit(&layout);
    if (status >= 0)
        status = _av->swr_init(_resampler);
    if (status < 0)
        return fail("the samples cannot be converted: " + ffmpegErrorText(status), status);

    _packet = _av->av_packet_alloc();
    _frame = _av->av_frame_alloc();
    if (!_packet || !_frame)
        return fail("out of memory");

    _channels = channels;
    _sampleRate = parameters->sample_rate;
    _exactLength = false;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // Converts stream time units to frames: 2000 units of 1/1000 s at 44100 Hz make 88200
        // frames.
        _claimedFrames = _av->av_rescale_q(stream->duration, stream->time_base, AVRational{1, _sampleRate});
        // Raw ADTS has no header stating its length, so its duration is an estimate and must not
        // be used to cut the sound.
        _exactLength = std::strcmp(_format->iformat->name, "aac") != 0;
    } else if (_format->duration != AV_NOPTS_VALUE && _format->duration > 0) {
        // The container's duration, in microseconds, is the fallback and is not treated as exact.
        // With neither duration known, the length stays 0.
        _claimedFrames =
            _av->av_rescale_q(_format->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, _sampleRate});
    }
    return Probe::Opened;
}

// Replaces _pending with the next decoded frame, so it may be called only once _pending is used
// up. Returns true when there are new samples; false means the end for good, with _decodeFailed
// telling a fault from a normal finish.
bool FfmpegAudioReader::decodeMore()
{
    while (!_ended) {
        int status = _av->avcodec_receive_frame(_codec, _frame);
        if (status >= 0) {
            // The converter and the interleaving were set up for one format, so a change in
            // mid-stream ends the sound.
            if (_frame->ch_layout.nb_channels != _channels || _frame->sample_rate != _sampleRate) {
                _decodeFailed = true;
                _ended = true;
                _av->av_frame_unref(_frame);
                return false;
            }
            // An upper bound for the output; the buffer is cut below to what was really converted.
            // 1024 stereo frames leave 2048 samples.
            const int room = _av->swr_get_out_samples(_resampler, _frame->nb_samples);
            _pending.assign(static_cast<size_t>(std::max(room, 0)) * _channels, 0);
            uint8_t* to = reinterpret_cast<uint8_t*>(_pending.data());
            const int converted =
                _av->swr_convert(_resampler, &to, room, const_cast<const uint8_t**>(_frame->extended_data),
                                 _frame->nb_samples);
            _av->av_frame_unref(_frame);
            if (converted < 0) {
                _decodeFailed = true;
                _ended = true;
                return false;
            }
            _pending.resize(static_cast<size_t>(converted) * _channels);
            _pendingStart = 0;
            if (converted > 0)
                return true;
            // The converter may keep its input without giving output yet, so decoding goes on.
            continue;
        }
        if (status == AVERROR_EOF) {
            _ended = true;
            return false;
        }
        if (status != AVERROR(EAGAIN)) {
            _decodeFailed = true;
            _ended = true;
            return false;
        }
        // After the flush there is nothing more to feed, so a decoder still asking for input has
        // to end the loop.
        if (_flushed) {
            _ended = true;
            return false;
        }
        // The decoder wants the next packet of the stream.
        status = _av->av_read_frame(_format, _packet);
        if (status < 0) {
            if (status != AVERROR_EOF)
                _decodeFailed = true;
            // A null packet puts the decoder into draining mode: it hands out the frames it still
            // holds and then reports the end. This also happens after a read error, so sound
            // decoded before it is not lost.
            _av->avcodec_send_packet(_codec, nullptr);
            _flushed = true;
            continue;
        }
        // Packets of other streams, such as video, are dropped.
        if (_packet->stream_index == _stream) {
            status = _av->avcodec_send_packet(_codec, _packet);
            if (status < 0 && status != AVERROR(EAGAIN)) {
                // One damaged packet: the decoder resumes with the next, but the sound is cut.
                _decodeFailed = true;
            }
        }
        // Each packet read holds a reference to its data, which must be released before the next
        // read.
        _av->av_packet_unref(_packet);
    }
    return false;
}

int64_t FfmpegAudioReader::readFrames(int16_t* out, int64_t frames)
{
    if (!_codec || !out || frames <= 0)
        return 0;
    // MP4 states the exact length (its edit list), but the decoder also delivers the padding
    // of the last packet.
    if (_exactLength)
        frames = std::min(frames, std::max<int64_t>(_claimedFrames - _position, 0));
    int64_t done = 0;
    while (done < frames) {
        // _pendingStart counts samples, not frames: 2048 stereo samples with a start of 512 leave
        // 768 frames.
        size_t available = (_pending.size() - _pendingStart) / static_cast<size_t>(_channels);
        if (available == 0) {
            if (!decodeMore())
                break;
            continue;
        }
        const size_t take = std::min<size_t>(available, static_cast<size_t>(frames - done));
        std::memcpy(out + done * _channels, _pending.data() + _pendingStart,
                    take * _channels * sizeof(int16_t));
        _pendingStart += take * _channels;
        done += static_cast<int64_t>(take);
    }
    // Counts only what was delivered, so a short read leaves the position right for seek.
    _position += done;
    return done;
}

bool FfmpegAudioReader::seek(int64_t frame)
{
    if (frame < 0 || _path.empty())
        return false;
    // Also reopens a closed reader, since the path outlives close.
    if (!_codec || frame < _position) {
        close();
        if (openFile(_path) != Probe::Opened)
            return false;
    }
    std::vector<int16_t> skipped(4096 * static_cast<size_t>(_channels));
    // Reads in blocks of at most 4096 frames: from 0 to 10000 that is 4096, 4096 and 1808. Running
    // out of sound before the target returns false and leaves the position at the end reached.
    while (_position < frame) {
        if (readFrames(skipped.data(), std::min<int64_t>(4096, frame - _position)) <= 0)
            return false;
    }
    return true;
}

} // namespace engine
