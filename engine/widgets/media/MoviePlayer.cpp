// engine::experimental::ui::MoviePlayer: the limits, the movie clock, the decoder state, the
// player's life, the decoding thread, the controls, the main thread's frame and the sound.
//
// Sections: [Limits] [Clock] [Decoder state] [Life] [The player's thread] [Controls]
// [The main thread's frame] [Sound]
#include "widgets/media/MoviePlayer.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

#include "audio/linux/AudioOutput.h"
#include "audio/linux/FfmpegLibrary.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"

namespace engine::experimental::ui {

namespace {

// ---- [Limits] -----------------------------------------------------------------------------------
constexpr const char* kProtocols = "file,http,https,tcp,tls";
// In microseconds, so 10 seconds. It is kept as text because it goes to FFmpeg as a dictionary
// value.
constexpr const char* kNetworkTimeoutUs = "10000000"; // a network read or connect
constexpr double kOpenTimeoutSeconds = 20.0;          // opening and probing as a whole
// feedSound leaves a chunk in _sound while it starts more than this far after the position. It
// must stay below kSoundDecodeAhead, or the source would ask for sound the decoder is not yet
// willing to make.
constexpr double kSoundLookAhead = 0.5;               // seconds queued on the OpenAL source
constexpr double kSoundDecodeAhead = 1.0;             // seconds the decoder runs ahead of the picture
constexpr double kSoundLate = 0.05;                   // chunks ending this far behind are dropped
// When the queue is full pushSound drops the oldest chunk rather than waiting. At 1024 samples a
// chunk (about 0.023 s) the queue holds about 11.9 seconds.
constexpr size_t kMaxSoundChunks = 512;
constexpr size_t kMaxAlBuffers = 32;
constexpr int kSoundRate = 44100;
constexpr double kSteppedWaitSeconds = 5.0; // stepped clock: how long a frame waits for the decoder
// The scaler's converters write rows in blocks of up to 16 pixels; a row of RGBA pixels aligned to
// 64 bytes holds the last block whole.
constexpr size_t kScalerRowAlign = 64;
// Over everything else in the scene while the movie is full screen.
constexpr float kFullScreenGlobalZOrder = 1.0e6f;

// ---- [Clock] ------------------------------------------------------------------------------------
std::atomic<bool> s_stepped{false};
std::mutex s_clockMutex;
double s_steppedNow = 0.0;

// Real time, whatever MovieClock is set to. The opening deadline is measured with it, so a stepped
// clock that stands still cannot keep a dead source open.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The scheme of a URL ("" for a plain path). One letter before ':' is a drive, not a scheme.
std::string schemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon < 2)
        return "";
    // A character that no scheme may hold makes the text a plain path: in "clips/a:b.mp4" the '/'
    // comes before the colon, so the answer is "". "HTTPS:..." gives "https", because callers
    // compare with lower-case names.
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            return "";
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// The counter-clockwise turn a display matrix asks for, to the nearest multiple of 90 degrees.
int displayRotation(const FfmpegFunctions& av, const AVStream* stream)
{
    const uint8_t* matrix = av.av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double degrees = av.av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (!std::isfinite(degrees))
        return 0;
    // The double modulo brings negative turns into 0..3, since % keeps the sign in C++. For -90
    // degrees the quarter is -1, (-1 + 4) % 4 is 3, and the answer is 270. 450 degrees gives
    // quarter 5 and so 90.
    const long quarter = std::lround(degrees / 90.0);
    return int(((quarter % 4) + 4) % 4) * 90;
}

bool pictureTooLarge(int width, int height)
{
    return width > MoviePlayer::kMaxFrameSide || height > MoviePlayer::kMaxFrameSide ||
           int64_t(width) * int64_t(height) > MoviePlayer::kMaxFramePixels;
}

} // namespace

// Real seconds by default, or the hand-driven time while stepped. Only differences between two
// readings mean anything, because the real clock counts from an arbitrary start.
double MovieClock::now()
{
    if (!s_stepped.load())
        return steadySeconds();
    std::lock_guard<std::mutex> lock(s_clockMutex);
    return s_steppedNow;
}

void MovieClock::setStepped(bool stepped)
{
    // The flag and the time change under one lock, so a reader that takes the lock sees the time
    // that belongs to the new mode. Stepped time restarts from 0 on each call, also when stepping
    // was already on.
    std::lock_guard<std::mutex> lock(s_clockMutex);
    s_stepped = stepped;
    s_steppedNow = 0.0;
}

bool MovieClock::isStepped()
{
    return s_stepped.load();
}

void MovieClock::step(double seconds)
{
    std::lock_guard<std::mutex> lock(s_clockMutex);
    // Zero, negative and NaN steps are ignored, so stepped time does not run backwards between two
    // calls of setStepped. Without stepping the call has no effect.
    if (s_stepped.load() && seconds > 0.0)
        s_steppedNow += seconds;
}

// ---- [Decoder state] ----------------------------------------------------------------------------
struct MoviePlayer::Decoder {
    // FFmpeg's table, opened by the player's thread before anything else is set.
    const FfmpegFunctions* av = nullptr;
    // These belong to the Decoder, which is a local of the thread's lambda in setContentURL: they
    // are made, used and freed on the player's thread, and the main thread does not touch them. A
    // null video or audio context means that stream is not open.
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    int rotation = 0; // of the picture stream, counter-clockwise degrees
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    std::vector<std::string> roots; // folders a file may lie under
    std::string refused;            // the first open the callback refused, and why
    // Points at the player's _quit, so joinThread can break off a blocking read through
    // interrupted().
    std::atomic<bool>* quit = nullptr;
    double deadline = 0.0; // steady seconds; 0 once opening is over

    ~Decoder()
    {
        // Without the function table nothing below was made, as when the file was missing or
        // FFmpeg did not load. With it, opening may still have stopped half way; the free
        // functions accept null, so no member needs its own test.
        if (!av)
            return;
        av->sws_freeContext(sws);
        av->swr_free(&swr);
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
        av->avcodec_free_context(&video);
        av->avcodec_free_context(&audio);
        av->avformat_close_input(&format);
    }

    static int interrupted(void* opaque)
    {
        // FFmpeg polls this during blocking input and gives up when it returns nonzero. There are
        // three reasons: the player is quitting, an open was refused, or opening has passed its
        // deadline. `refused` is not cleared again, so after one refusal each later poll also says
        // stop.
        auto* self = static_cast<Decoder*>(opaque);
        if (self->quit->load() || !self->refused.empty())
            return 1;
        return self->deadline > 0.0 && steadySeconds() > self->deadline;
    }

    // Why `url` may not be opened, or "" when it may.
    std::string whyRefused(const std::string& url, int flags) const
    {
        if (flags & AVIO_FLAG_WRITE)
            return "writing is not allowed";
        const std::string scheme = schemeOf(url);
        if (scheme == "http" || scheme == "https")
            return "";
        std::string path;
        if (scheme.empty())
            path = url;
        else if (scheme == "file")
            path = url.compare(0, 7, "file://") == 0 ? url.substr(7) : url.substr(5);
        else
            return "the scheme \"" + scheme + "\" is not allowed";
        if (path.empty() || path[0] != '/')
            return "a file must be named by its full path";
        FileUtils* files = FileUtils::getInstance();
        // An empty root is skipped rather than passed on to the prefix test. With no usable root
        // every file is refused.
        for (const std::string& root : roots) {
            if (!root.empty() && files->isPathUnderRoot(root, path))
                return "";
        }
        return "\"" + path + "\" lies outside the resource folders";
    }

    // Every open of the demuxers, the first and the nested ones, comes here.
    static int openChecked(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                           AVDictionary** options)
    {
        auto* self = static_cast<Decoder*>(context->opaque);
        const std::string why = self->whyRefused(url ? url : "", flags);
        if (!why.empty()) {
            // The first reason is kept because openSource reports it in place of FFmpeg's own
            // error text, which would not say what was refused.
            if (self->refused.empty())
                self->refused = why;
            return AVERROR(EPERM);
        }
        // Set again here because a nested open brings its own options. "tcp" and "tls" are on the
        // list because http and https run over them; a URL that names one of them directly has
        // already been turned away by whyRefused.
        self->av->av_dict_set(options, "protocol_whitelist", kProtocols, 0);
        self->av->av_dict_set(options, "tls_verify", "1", 0);
        self->av->av_dict_set(options, "rw_timeout", kNetworkTimeoutUs, 0);
        return self->av->avio_open2(pb, url, flags, &context->interrupt_callback, options);
    }
};

// ---- [Life] -------------------------------------------------------------------------------------
MoviePlayer::MoviePlayer()
{
    // Hidden until presentPicture has uploaded a picture, since the sprite has no texture of the
    // movie before that.
    _view = Sprite::create();
    _view->setVisible(false);
    if (Scheduler* scheduler = FrameServices::getScheduler())
        scheduler->schedulePerFrame([this](float) { frameTick(); }, this, 0, false);
}

MoviePlayer::~MoviePlayer()
{
    // The order matters. The frame callback captures `this` and must be unscheduled, and the
    // thread uses the mutex, the queues and the flags, so it must have ended before the members
    // are destroyed.
    _delegate = nullptr;
    if (Scheduler* scheduler = FrameServices::getScheduler())
        scheduler->unscheduleUpdate(this);
    joinThread();
    releaseSound();
    _view->removeFromParent();
}

void MoviePlayer::joinThread()
{
    {
        // Set under the lock its waits test it under: the thread then either sees it before it
        // sleeps or is asleep when the call below wakes it (set outside, the call could come
        // between its test and its sleep, and the join would wait for ever).
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
    // Cleared only after the join, so the ended thread cannot miss it and the next thread from
    // setContentURL does not quit at once. Calling this with no thread running is harmless.
    _quit = false;
}

void MoviePlayer::setContentURL(const std::string& url, SourceType type)
{
    // The old thread has to be gone first: it reads _url without the lock in fail() and writes
    // _ready, _failed and the queues, which are all reset below. The call blocks until that thread
    // has noticed _quit.
    joinThread();
    releaseSound();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _pictures.clear();
        _sound.clear();
        ++_generation;
        _seekTarget = -1.0;
        _duration = -1.0;
        _endOfStream = false;
        _hasSound = false;
        _playhead = 0.0;
    }
    _url = url;
    _sourceType = type;
    _failed = false;
    _ready = false;
    _decodedPictures = 0;
    _state = PlaybackState::STOPPED;
    _wantsPlay = false;
    _basePosition = 0.0;
    _shownPts = -1.0;
    _pictureRotation = 0;
    _finishReason = MovieFinishReason::PLAYBACK_ENDED;
    _posted.clear();
    _view->setVisible(false);

    FileUtils* files = FileUtils::getInstance();
    // Only a plain path is looked up here; a file URL is left to the open itself. A missing file
    // is not reported from this call: the thread still starts and calls fail(), so the caller
    // hears of it by the same route as any other failure.
    const bool missing = type == SourceType::FILE && schemeOf(url).empty() && !files->isFileExist(url);
    // These folders are the whole permission for local files, as whyRefused accepts a path only
    // beneath one of them. The list is copied into the thread, so search paths added later do not
    // count for this movie.
    std::vector<std::string> roots;
    roots.push_back(files->searchRootOnDisk(files->getDefaultResourceRootPath()));
    for (const std::string& searchPath : files->getSearchPaths())
        roots.push_back(files->searchRootOnDisk(searchPath));
    _thread = std::thread([this, url, type, roots, missing] {
        Decoder decoder;
        decoder.roots = roots;
        decoder.quit = &_quit;
        std::string why;
        if (!missing && !(decoder.av = ffmpegFunctions()))
            why = ffmpegFailure();
        if (missing || !decoder.av || !openSource(decoder, url, type, &why)) {
            // An opening cut short by joinThread is not a failure of the source, so it neither
            // logs nor sets _failed.
            if (!_quit.load())
                fail(missing ? "the file was not found" : why);
            return;
        }
        {
            // frameTick may be waiting for _ready on the stepped clock. Setting it under the mutex
            // closes the gap between that wait's test and its sleep. It is set only after
            // openSource has filled in the duration and _hasSound.
            std::lock_guard<std::mutex> lock(_mutex);
            _ready = true;
            _wake.notify_all();
        }
        decodeLoop(decoder);
    });
}

// ---- [The player's thread] ----------------------------------------------------------------------
bool MoviePlayer::openSource(Decoder& d, const std::string& url, SourceType, std::string* why)
{
    d.format = d.av->avformat_alloc_context();
    d.packet = d.av->av_packet_alloc();
    d.frame = d.av->av_frame_alloc();
    if (!d.format || !d.packet || !d.frame) {
        *why = "out of memory";
        return false;
    }
    // These must be in place before avformat_open_input, which already opens the source through
    // io_open and polls the interrupt callback.
    d.format->opaque = &d;
    d.format->io_open = &Decoder::openChecked;
    d.format->interrupt_callback = {&Decoder::interrupted, &d};
    d.deadline = steadySeconds() + kOpenTimeoutSeconds;

    AVDictionary* options = nullptr;
    d.av->av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    d.av->av_dict_set(&options, "tls_verify", "1", 0);
    d.av->av_dict_set(&options, "rw_timeout", kNetworkTimeoutUs, 0);
    const int opened = d.av->avformat_open_input(&d.format, url.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure alike.
    d.av->av_dict_free(&options);
    auto reason = [&](int error) { return d.refused.empty() ? ffmpegErrorText(error) : d.refused; };
    if (opened < 0) {
        *why = reason(opened); // avformat_open_input frees the context on failure
        return false;
    }
    // The header's sizes are checked before probing decodes (and allocates) a picture.
    for (unsigned i = 0; i < d.format->nb_streams; ++i) {
        const AVCodecParameters* par = d.format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && pictureTooLarge(par->width, par->height)) {
            *why = "a picture of " + std::to_string(par->width) + "x" + std::to_string(par->height) +
                   " is over the size limit";
            return false;
        }
    }
    // Probing may open decoders of its own, before openCodec can set their limit. One dictionary
    // for each stream carries the pixel limit to them, so a picture larger than the header claimed
    // is refused by the decoder too.
    std::vector<AVDictionary*> streamOptions(d.format->nb_streams, nullptr);
    for (AVDictionary*& entry : streamOptions)
        d.av->av_dict_set_int(&entry, "max_pixels", kMaxFramePixels, 0);
    const int probed = d.av->avformat_find_stream_info(d.format, streamOptions.data());
    for (AVDictionary*& entry : streamOptions)
        d.av->av_dict_free(&entry);
    if (probed < 0 || !d.refused.empty()) {
        *why = reason(probed);
        return false;
    }

    d.videoStream = d.av->av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoStream < 0) {
        *why = "no picture stream";
        return false;
    }
    const AVCodecParameters* vpar = d.format->streams[d.videoStream]->codecpar;
    d.rotation = displayRotation(*d.av, d.format->streams[d.videoStream]);
    // Checked a second time because probing can fill in or change the size that the header gave.
    if (vpar->width <= 0 || vpar->height <= 0 || pictureTooLarge(vpar->width, vpar->height)) {
        *why = "a picture of " + std::to_string(vpar->width) + "x" + std::to_string(vpar->height) +
               " is over the size limit";
        return false;
    }
    auto openCodec = [&](int stream, AVCodecContext** out) -> int {
        const AVCodecParameters* par = d.format->streams[stream]->codecpar;
        const AVCodec* codec = d.av->avcodec_find_decoder(par->codec_id);
        if (!codec)
            return AVERROR_DECODER_NOT_FOUND;
        *out = d.av->avcodec_alloc_context3(codec);
        if (!*out)
            return AVERROR(ENOMEM);
        int result = d.av->avcodec_parameters_to_context(*out, par);
        if (result < 0)
            return result;
        (*out)->max_pixels = kMaxFramePixels;
        (*out)->pkt_timebase = d.format->streams[stream]->time_base;
        return d.av->avcodec_open2(*out, codec, nullptr);
    };
    if (const int result = openCodec(d.videoStream, &d.video); result < 0) {
        *why = "the picture stream: " + ffmpegErrorText(result);
        return false;
    }
    // Passing the picture stream as the related one makes FFmpeg prefer sound from the same
    // programme when a source carries several. A negative result simply means a silent movie.
    d.audioStream = d.av->av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoStream, nullptr, 0);
    if (d.audioStream >= 0 && openCodec(d.audioStream, &d.audio) < 0) {
        d.av->avcodec_free_context(&d.audio); // the picture plays without its sound
        d.audioStream = -1;
    }
    if (d.audio) {
        // Whatever the source holds becomes 16-bit stereo at kSoundRate. pushSound counts two
        // values for each sample and feedSound uploads AL_FORMAT_STEREO16, so the three places
        // must change together.
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (d.av->swr_alloc_set_opts2(&d.swr, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &d.audio->ch_layout,
                                      d.audio->sample_fmt, d.audio->sample_rate, 0, nullptr) < 0 ||
            d.av->swr_init(d.swr) < 0) {
            d.av->swr_free(&d.swr);
            d.av->avcodec_free_context(&d.audio);
            d.audioStream = -1;
        }
    }
    // Opening is over, so interrupted() stops watching the clock; otherwise playback would be cut
    // off 20 seconds after the start of opening.
    d.deadline = 0.0;
    std::lock_guard<std::mutex> lock(_mutex);
    // FFmpeg counts the duration in millionths of a second: 12500000 becomes 12.5. An unknown
    // duration is stored as -1, which setCurrentPlaybackTime and frameTick treat as "no known
    // end".
    _duration = d.format->duration > 0 ? double(d.format->duration) / AV_TIME_BASE : -1.0;
    _hasSound = d.audio != nullptr;
    return true;
}

void MoviePlayer::decodeLoop(Decoder& d)
{
    const AVRational videoBase = d.format->streams[d.videoStream]->time_base;
    const AVRational audioBase =
        d.audioStream >= 0 ? d.format->streams[d.audioStream]->time_base : AVRational{1, 1};
    // Position of the last seek, or -1 before the first one. Demuxers land on a key picture at or
    // before the target, and what ends before the target is decoded but not queued.
    double dropBefore = -1.0;
    bool draining = false;
    bool anyPicture = false; // decoded, whether shown or dropped by a seek
    // The thread's own copy of _generation, taken over again with each seek. Pictures and sound
    // are stamped with it, so anything decoded for an older position can be recognised and thrown
    // away.
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        generation = _generation;
    }

    auto pushPicture = [&](AVFrame* frame) -> bool {
        if (pictureTooLarge(frame->width, frame->height)) {
            fail("a picture of " + std::to_string(frame->width) + "x" + std::to_string(frame->height) +
                 " is over the size limit");
            return false;
        }
        // Set before the seek test below, so a seek near the end, where every picture is dropped,
        // is not taken for a stream without pictures.
        anyPicture = true;
        const int64_t ts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        const double pts = ts == AV_NOPTS_VALUE ? 0.0 : ts * av_q2d(videoBase);
        // Without a stated length a picture counts as 0.04 s. After a seek to 2.0 a picture at
        // 1.90 ends at 1.94 and is dropped; one at 1.98 ends at 2.02 and is kept, because it is
        // the one on screen at 2.0.
        const double frameLength = frame->pkt_duration > 0 ? frame->pkt_duration * av_q2d(videoBase) : 0.04;
        if (dropBefore >= 0.0 && pts + frameLength <= dropBefore)
            return true;
        d.sws = d.av->sws_getCachedContext(d.sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                           frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                           nullptr, nullptr, nullptr);
        if (!d.sws)
            return true;
        Picture picture;
        picture.pts = pts;
        picture.width = frame->width;
        picture.height = frame->height;
        picture.rotation = d.rotation;
        picture.generation = generation;
        // The scaler writes whole blocks of pixels past the picture's width: its rows get the
        // aligned stride, and the rows are packed to the picture's width afterwards.
        const size_t row = size_t(frame->width) * 4;
        // A picture 100 pixels wide has rows of 400 bytes and a stride of 448. The extra
        // kScalerRowAlign bytes in the buffer leave room behind the last row as well.
        const size_t stride = FFALIGN(row, kScalerRowAlign);
        picture.rgba.resize(stride * size_t(frame->height) + kScalerRowAlign);
        uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(stride), 0, 0, 0};
        d.av->sws_scale(d.sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        // Rows move from top to bottom, so a row is read before a later one can overwrite it. With
        // 400 and 448 bytes, row 1 moves from 448 to 400 and overlaps itself, which is why this is
        // memmove and not memcpy. Row 0 already lies in place.
        for (size_t y = 1; y < size_t(frame->height); ++y)
            std::memmove(picture.rgba.data() + y * row, picture.rgba.data() + y * stride, row);
        picture.rgba.resize(row * size_t(frame->height));
        ++_decodedPictures;
        std::lock_guard<std::mutex> lock(_mutex);
        // Scaling ran without the lock, so a seek may have come meanwhile. Its seekDecoder has
        // emptied the queue for the new position, and this picture must not enter it. True still
        // goes back: the picture is lost, but decoding continues.
        if (_generation != generation)
            return true;
        _pictures.push_back(std::move(picture));
        _wake.notify_all();
        return true;
    };
    auto pushSound = [&](AVFrame* frame) {
        const int64_t ts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        const double pts = ts == AV_NOPTS_VALUE ? 0.0 : ts * av_q2d(audioBase);
        // An upper bound that includes samples the resampler still holds. The buffer is sized by
        // it and cut to the number really made after the conversion.
        const int capacity = d.av->swr_get_out_samples(d.swr, frame->nb_samples);
        if (capacity <= 0)
            return;
        SoundChunk chunk;
        chunk.pts = pts;
        chunk.generation = generation;
        chunk.samples.resize(size_t(capacity) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(chunk.samples.data());
        const int made = d.av->swr_convert(
            d.swr, &out, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (made <= 0)
            return;
        chunk.samples.resize(size_t(made) * 2);
        // `made` counts samples per channel, so 1024 of them last 1024 / 44100, about 0.023 s,
        // although the vector holds 2048 values.
        chunk.duration = double(made) / kSoundRate;
        if (dropBefore >= 0.0 && pts + chunk.duration <= dropBefore)
            return;
        std::lock_guard<std::mutex> lock(_mutex);
        if (_generation != generation)
            return;
        if (_sound.size() >= kMaxSoundChunks)
            _sound.pop_front();
        _sound.push_back(std::move(chunk));
    };
    // Takes out every frame that is ready. False means that fail() was called on an oversized
    // picture and the loop must end; sound cannot cause it.
    auto receive = [&](AVCodecContext* codec, bool picture) -> bool {
        while (d.av->avcodec_receive_frame(codec, d.frame) >= 0) {
            const bool kept = picture ? pushPicture(d.frame) : (pushSound(d.frame), true);
            d.av->av_frame_unref(d.frame);
            if (!kept)
                return false;
        }
        return true;
    };

    while (!_quit.load()) {
        double seekTo = -1.0;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // Sound holds the decoder back only while a picture is queued too. In a file whose
            // sound comes well before its pictures, stopping on sound alone would leave the main
            // thread waiting for a picture that is never read.
            auto soundAhead = [&] {
                return !_sound.empty() && !_pictures.empty() &&
                       _sound.back().pts > _playhead + kSoundDecodeAhead;
            };
            // Sleeps until there is work: quitting, a seek, or room in the queues. After the end
            // of the stream only the first two wake it for good, so the thread stays alive and can
            // still seek back.
            _wake.wait(lock, [&] {
                return _quit.load() || _seekTarget >= 0.0 ||
                       (!_endOfStream && _pictures.size() < kQueuedPictures && !soundAhead());
            });
            if (_quit.load())
                break;
            // The target and the generation are taken under the same lock that seekDecoder sets
            // them under, so they belong together. Several seeks made in a row collapse into the
            // last one.
            if (_seekTarget >= 0.0) {
                seekTo = _seekTarget;
                _seekTarget = -1.0;
                generation = _generation;
                _endOfStream = false;
            }
        }
        if (seekTo >= 0.0) {
            // The target is also the upper limit, so the demuxer does not land beyond it. The
            // codecs are flushed because they hold frames of the old place, and after a drain they
            // accept no new packet until flushed.
            d.av->avformat_seek_file(d.format, -1, INT64_MIN, int64_t(seekTo * AV_TIME_BASE),
                                     int64_t(seekTo * AV_TIME_BASE), 0);
            d.av->avcodec_flush_buffers(d.video);
            if (d.audio)
                d.av->avcodec_flush_buffers(d.audio);
            dropBefore = seekTo;
            draining = false;
            continue;
        }
        // Reached one pass after the drain, once the wait has let the loop through. A seek may
        // arrive just before the flag is set; the next pass clears it again, and frameTick does
        // not end the movie while _seekTarget is pending.
        if (draining) {
            std::lock_guard<std::mutex> lock(_mutex);
            _endOfStream = true;
            _wake.notify_all();
            continue;
        }
        const int read = d.av->av_read_frame(d.format, d.packet);
        if (read < 0) {
            // The end, or a source that broke off: what was decoded still plays.
            d.av->avcodec_send_packet(d.video, nullptr);
            if (!receive(d.video, true))
                break;
            if (d.audio) {
                d.av->avcodec_send_packet(d.audio, nullptr);
                receive(d.audio, false);
            }
            if (!anyPicture) {
                fail("the stream gave no picture");
                break;
            }
            draining = true;
            continue;
        }
        bool kept = true;
        if (d.packet->stream_index == d.videoStream) {
            // A packet the decoder rejects is skipped and playback goes on. Receiving until empty
            // after each accepted packet keeps room in the decoder for the next one.
            if (d.av->avcodec_send_packet(d.video, d.packet) >= 0)
                kept = receive(d.video, true);
        } else if (d.packet->stream_index == d.audioStream) {
            if (d.av->avcodec_send_packet(d.audio, d.packet) >= 0)
                receive(d.audio, false);
        }
        d.av->av_packet_unref(d.packet);
        if (!kept)
            break;
    }
    // However the loop ended, the end is announced, so presentPicture on the stepped clock does
    // not sit out its full wait for a thread that has gone.
    std::lock_guard<std::mutex> lock(_mutex);
    _endOfStream = true;
    _wake.notify_all();
}

// ---- [Controls] ---------------------------------------------------------------------------------
double MoviePlayer::position() const
{
    // _basePosition is the position at the last start, pause or seek, and _startedAt the clock
    // reading that goes with it. Paused at 3.0 and resumed when the clock reads 10, the position
    // is 5.0 at clock 12.
    if (_state != PlaybackState::PLAYING)
        return _basePosition;
    return _basePosition + (MovieClock::now() - _startedAt);
}

double MoviePlayer::getCurrentPlaybackTime() const
{
    return position();
}

double MoviePlayer::getDuration() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _duration;
}

// Posts a change only when there is one. The delegate is not called from here but at the end of
// frameTick, so a control can be used without the delegate running inside it.
void MoviePlayer::setState(PlaybackState state)
{
    if (_state == state)
        return;
    _state = state;
    post(Posted::STATE_CHANGED);
}

void MoviePlayer::post(Posted what)
{
    _posted.push_back(what);
}

// The player's thread: one line, and the main thread ends the movie at its next frame.
void MoviePlayer::fail(const std::string& why)
{
    // Takes _mutex, so the caller must not hold it. _url can be read without the lock because
    // setContentURL replaces it only after joining this thread.
    engine::log("VideoPlayer: %s: %s", StringUtils::urlForLog(_url).c_str(), why.c_str());
    std::lock_guard<std::mutex> lock(_mutex);
    _failed = true;
    _wake.notify_all();
}

void MoviePlayer::play()
{
    if (_url.empty())
        return;
    // Only the wish is stored while the source is opening; frameTick calls play() again once
    // _ready is set.
    if (!_ready.load() || _failed.load()) {
        // A failed source answers at the next frame, as one that fails while opening does.
        _wantsPlay = true;
        return;
    }
    if (_state == PlaybackState::PLAYING)
        return;
    _startedAt = MovieClock::now();
    setState(PlaybackState::PLAYING);
}

void MoviePlayer::pause()
{
    _wantsPlay = false;
    if (_state != PlaybackState::PLAYING)
        return;
    // Read before the state changes: position() adds the running clock only while the state is
    // PLAYING, so afterwards the time since _startedAt would be lost.
    _basePosition = position();
    setState(PlaybackState::PAUSED);
    if (_alSource) {
        ALContextScope scope(static_cast<ALCcontext*>(_alContext), ALContextScope::Mode::Always);
        alSourcePause(_alSource);
    }
}

void MoviePlayer::stop()
{
    _wantsPlay = false;
    // An already stopped player is left alone, so a position set while stopped survives another
    // stop().
    if (_state == PlaybackState::STOPPED)
        return;
    _basePosition = 0.0;
    setState(PlaybackState::STOPPED);
    seekDecoder(0.0);
}

void MoviePlayer::setCurrentPlaybackTime(double seconds)
{
    if (_url.empty() || !std::isfinite(seconds))
        return;
    // Clamped to 0..duration: with a duration of 12.5, a request for 20 becomes 12.5. While the
    // source is still opening the duration is -1, so there is no upper limit yet; the target waits
    // in _seekTarget until the thread decodes.
    seconds = std::max(0.0, seconds);
    const double duration = getDuration();
    if (duration > 0.0)
        seconds = std::min(seconds, duration);
    _basePosition = seconds;
    _startedAt = MovieClock::now();
    seekDecoder(seconds);
}

void MoviePlayer::seekDecoder(double seconds)
{
    // The sound already on the source belongs to the old position and has to go, or it would be
    // heard over the new one.
    flushSound();
    std::lock_guard<std::mutex> lock(_mutex);
    // Everything here changes under one lock, so the thread sees the new generation, the empty
    // queues and the target together. _playhead moves too, because soundAhead measures from it.
    // _shownPts goes back to -1 so that the first picture of the new position is shown even while
    // stopped.
    ++_generation;
    _pictures.clear();
    _sound.clear();
    _seekTarget = seconds;
    _endOfStream = false;
    _playhead = seconds;
    _shownPts = -1.0;
    _wake.notify_all();
}

void MoviePlayer::setFullscreen(bool fullscreen)
{
    _fullscreen = fullscreen;
    _view->setGlobalZOrder(fullscreen ? kFullScreenGlobalZOrder : 0.0f);
}

void MoviePlayer::setViewBounds(float x, float y, float width, float height)
{
    _boundsX = x;
    _boundsY = y;
    _boundsWidth = width;
    _boundsHeight = height;
    layoutView();
}

void MoviePlayer::setViewHidden(bool hidden)
{
    _viewHidden = hidden;
    _view->setVisible(!hidden && _texture);
}

void MoviePlayer::layoutView()
{
    if (!_texture || _pictureWidth <= 0 || _pictureHeight <= 0)
        return;
    // A picture turned a quarter lies across: its width fills the bounds' height.
    const bool across = _pictureRotation == 90 || _pictureRotation == 270;
    const float shownWidth = float(across ? _pictureHeight : _pictureWidth);
    const float shownHeight = float(across ? _pictureWidth : _pictureHeight);
    // A 1920 x 1080 picture turned by 90 degrees appears as 1080 x 1920. In bounds of 540 x 480,
    // sx is 0.5 and sy is 0.25; ASPECT_FIT takes 0.25 for both directions.
    const float sx = _boundsWidth / shownWidth;
    const float sy = _boundsHeight / shownHeight;
    _view->setAnchorPoint(Vec2(0.5f, 0.5f));
    _view->setPosition(Vec2(_boundsX + _boundsWidth / 2.0f, _boundsY + _boundsHeight / 2.0f));
    _view->setRotation(-float(_pictureRotation)); // a node's rotation turns clockwise
    if (_scalingMode == ScalingMode::ASPECT_FIT) {
        _view->setScale(std::min(sx, sy));
    } else {
        // Scale applies along the sprite's own axes, before it is turned. In the example above the
        // sprite's x axis runs up the screen, so it gets sy: 1920 x 0.25 fills the height of 480,
        // and 1080 x 0.5 the width of 540.
        _view->setScaleX(across ? sy : sx);
        _view->setScaleY(across ? sx : sy);
    }
}

// ---- [The main thread's frame] ------------------------------------------------------------------
void MoviePlayer::frameTick()
{
    if (_url.empty())
        return;
    if (_wantsPlay) {
        // With a stepped clock no real time passes between frames, so the frame waits for opening
        // to finish. Otherwise the step at which a movie starts would depend on how fast the file
        // opened.
        if (MovieClock::isStepped() && !_ready.load() && !_failed.load()) {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait_for(lock, std::chrono::duration<double>(kSteppedWaitSeconds),
                           [&] { return _ready.load() || _failed.load(); });
        }
        if (_ready.load() && !_failed.load()) {
            _wantsPlay = false;
            play();
        }
    }
    // True once for each wish to play: the block clears _wantsPlay and stops the movie, so later
    // frames stay quiet until play() is called again.
    const bool failed = _failed.load() && (_wantsPlay || _state != PlaybackState::STOPPED);
    if (failed) {
        // Whoever waits for the movie hears that it stopped, and why it finished.
        _wantsPlay = false;
        _state = PlaybackState::STOPPED;
        _basePosition = 0.0;
        _finishReason = MovieFinishReason::PLAYBACK_ERROR;
        flushSound();
        post(Posted::STATE_CHANGED);
        post(Posted::FINISHED);
    }
    const double now = position();
    // A stopped movie still gets one picture, the first of its position, and then keeps it.
    if (_ready.load() && (_state != PlaybackState::STOPPED || _shownPts < 0.0))
        presentPicture(now);
    if (_state == PlaybackState::PLAYING)
        feedSound(now);

    bool ended = false;
    if (_state == PlaybackState::PLAYING) {
        std::lock_guard<std::mutex> lock(_mutex);
        // The last picture leaves the queue before its time on screen is over. With a duration of
        // 10.0 and a last picture at 9.96, the movie ends when the position reaches 10.0. With no
        // known duration it ends as soon as the queue is empty.
        const double end = _duration > 0.0 ? _duration : 0.0;
        ended = !_failed.load() && _endOfStream && _pictures.empty() && _seekTarget < 0.0 &&
                (end <= 0.0 || now >= end);
        _playhead = now;
        _wake.notify_all();
    } else {
        std::lock_guard<std::mutex> lock(_mutex);
        _playhead = now;
        _wake.notify_all();
    }
    if (ended) {
        _finishReason = MovieFinishReason::PLAYBACK_ENDED;
        post(Posted::FINISHED);
    }

    // Deliver what was posted; the delegate may act on the player meanwhile.
    std::deque<Posted> posted;
    // Swapped out first, so whatever the delegate's calls post is delivered in the next frame and
    // the loop does not walk a growing queue. The delegate is tested again each time round because
    // a callback may have cleared it.
    posted.swap(_posted);
    for (Posted what : posted) {
        if (!_delegate)
            break;
        if (what == Posted::FINISHED)
            _delegate->moviePlaybackDidFinish();
        else
            _delegate->moviePlaybackStateDidChange();
    }
    // The delegate may have stopped or paused the movie just now, and then its choice stands.
    // _state is written directly, without setState, so no further state change is posted.
    if (ended && _state == PlaybackState::PLAYING) {
        // Played to its end: the movie rests at its start, quietly.
        _state = PlaybackState::STOPPED;
        _basePosition = 0.0;
        seekDecoder(0.0);
    }
}

void MoviePlayer::presentPicture(double now)
{
    Picture due;
    bool found = false;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kSteppedWaitSeconds);
        for (;;) {
            // Every picture up to the position; the first one when nothing is shown yet.
            while (!_pictures.empty() &&
                   (_pictures.front().pts <= now + 1e-6 || (!found && _shownPts < 0.0))) {
                // At position 1.00 with pictures at 0.96, 1.00 and 1.04 queued, the first two are
                // taken, the later one wins and 1.04 stays. If nothing has been shown and the
                // first is at 1.04, it is taken early, and the break keeps the ones behind it in
                // the queue.
                const bool ahead = _pictures.front().pts > now + 1e-6;
                if (_pictures.front().generation == _generation) {
                    due = std::move(_pictures.front());
                    found = true;
                }
                _pictures.pop_front();
                if (ahead)
                    break;
            }
            _wake.notify_all();
            // The stepped clock of tests waits for the decoder to reach the position.
            const bool reached = !_pictures.empty() || _endOfStream || _failed.load();
            if (!MovieClock::isStepped() || reached)
                break;
            if (_wake.wait_until(lock, deadline) == std::cv_status::timeout)
                break;
        }
    }
    // Uploading happens after the lock is released, so the decoder can fill the queue meanwhile.
    // With nothing due, the sprite keeps its last picture.
    if (!found || due.width <= 0 || due.height <= 0)
        return;
    const int width = due.width;
    const int height = due.height;
    const bool sameSize =
        _texture && _texture->getPixelsWide() == width && _texture->getPixelsHigh() == height;
    // The texture is reused while the size stays the same, which saves making a new one for each
    // picture of a movie.
    if (sameSize) {
        _texture->updateWithData(due.rgba.data(), 0, 0, width, height);
    } else {
        auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
        if (!texture->initWithData(due.rgba.data(), ssize_t(due.rgba.size()),
                                   Texture2D::PixelFormat::RGBA8888, width, height,
                                   Size(float(width), float(height))))
            return;
        _texture = std::move(texture);
        _view->setTexture(_texture);
        _view->setTextureRect(Rect(0.0f, 0.0f, float(width), float(height)));
    }
    _pictureWidth = width;
    _pictureHeight = height;
    _pictureRotation = due.rotation;
    _shownPts = due.pts;
    _view->setVisible(!_viewHidden);
    layoutView();
}

// ---- [Sound] ------------------------------------------------------------------------------------
void MoviePlayer::feedSound(double now)
{
    bool hasSound = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        hasSound = _hasSound;
    }
    if (!hasSound)
        return;
    if (!_alContext) {
        // A device without a context means an earlier attempt failed. The value 1 stands for "no
        // device could be opened", so the attempt is not repeated in each frame; releaseSound
        // clears it and the next source tries afresh.
        if (_alDevice)
            return; // no device to play on: the picture plays on its own
        std::vector<ALCint> attributes;
        ALCdevice* device = AudioOutput::openDevice(AudioOutput::OWNER_VIDEO, attributes);
        _alDevice = device ? static_cast<void*>(device) : reinterpret_cast<void*>(1);
        if (!device)
            return;
        _alContext = AudioOutput::createContext(device, attributes);
        if (!_alContext)
            return;
        ALContextScope scope(static_cast<ALCcontext*>(_alContext), ALContextScope::Mode::Always);
        alGenSources(1, &_alSource);
    }
    if (!_alContext || !_alSource)
        return;
    ALContextScope scope(static_cast<ALCcontext*>(_alContext), ALContextScope::Mode::Always);
    ALint processed = 0;
    alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers go back to _alFree for new chunks. The source hands them back in the order
    // they were queued, so the front of _alQueued is the right one.
    while (processed-- > 0 && !_alQueued.empty()) {
        ALuint buffer = _alQueued.front();
        alSourceUnqueueBuffers(_alSource, 1, &buffer);
        _alQueued.pop_front();
        _alFree.push_back(buffer);
    }
    std::lock_guard<std::mutex> lock(_mutex);
    while (!_sound.empty()) {
        SoundChunk& chunk = _sound.front();
        // At position 1.10 a chunk from 1.00 to 1.02 ended before 1.05 and is dropped; one that
        // ends at 1.07 is still queued.
        if (chunk.generation != _generation || chunk.pts + chunk.duration < now - kSoundLate) {
            _sound.pop_front();
            continue;
        }
        if (chunk.pts > now + kSoundLookAhead)
            break;
        ALuint buffer = 0;
        // A new buffer is made only when none is free, which means that all existing ones are
        // queued. There are therefore at most kMaxAlBuffers of them; with none to be had, the
        // chunk stays in _sound for a later frame.
        if (!_alFree.empty()) {
            buffer = _alFree.back();
            _alFree.pop_back();
        } else if (_alQueued.size() < kMaxAlBuffers) {
            alGenBuffers(1, &buffer);
        }
        if (!buffer)
            break;
        alBufferData(buffer, AL_FORMAT_STEREO16, chunk.samples.data(),
                     ALsizei(chunk.samples.size() * sizeof(int16_t)), kSoundRate);
        alSourceQueueBuffers(_alSource, 1, &buffer);
        _alQueued.push_back(buffer);
        _alQueuedUntil = chunk.pts + chunk.duration;
        _sound.pop_front();
    }
    // Chunks have left the queue, so the decoder's soundAhead test may now come out differently.
    _wake.notify_all();
    ALint state = 0;
    alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
    // The source stops by itself when it runs dry, and pause() stops it on purpose. This call
    // starts it again in both cases, and also the first time.
    if (state != AL_PLAYING && !_alQueued.empty())
        alSourcePlay(_alSource);
}

void MoviePlayer::flushSound()
{
    if (!_alContext || !_alSource)
        return;
    ALContextScope scope(static_cast<ALCcontext*>(_alContext), ALContextScope::Mode::Always);
    // The source must be stopped before its queue can be detached; setting AL_BUFFER to 0 then
    // releases all its buffers at once, played or not. They are kept in _alFree for reuse.
    alSourceStop(_alSource);
    alSourcei(_alSource, AL_BUFFER, 0);
    for (ALuint buffer : _alQueued)
        _alFree.push_back(buffer);
    _alQueued.clear();
    _alQueuedUntil = 0.0;
}

void MoviePlayer::releaseSound()
{
    if (_alContext) {
        {
            // The source goes first, since a buffer still attached to one cannot be deleted. The
            // inner block ends the context scope before the context itself is destroyed.
            ALContextScope scope(static_cast<ALCcontext*>(_alContext), ALContextScope::Mode::Always);
            if (_alSource) {
                alSourceStop(_alSource);
                alSourcei(_alSource, AL_BUFFER, 0);
                alDeleteSources(1, &_alSource);
            }
            for (ALuint buffer : _alQueued)
                alDeleteBuffers(1, &buffer);
            for (ALuint buffer : _alFree)
                alDeleteBuffers(1, &buffer);
        }
        alcDestroyContext(static_cast<ALCcontext*>(_alContext));
    }
    // The marker value 1 is not a device and must not reach closeDevice. The context is already
    // gone here, as a device has to outlive its contexts.
    if (_alDevice && _alDevice != reinterpret_cast<void*>(1))
        AudioOutput::closeDevice(static_cast<ALCdevice*>(_alDevice));
    _alContext = nullptr;
    _alDevice = nullptr;
    _alSource = 0;
    _alQueued.clear();
    _alFree.clear();
}

} // namespace engine::experimental::ui
