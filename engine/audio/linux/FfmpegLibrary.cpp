// FFmpeg's table: the libraries by the sonames of the headers, opened once.
#include "audio/linux/FfmpegLibrary.h"

namespace engine {

namespace {

// AV_STRINGIFY expands the version macro before quoting it, so the number ends up in the name:
// avformat with major N gives "libavformat.so.N".
#define ENGINE_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

// Loading and the failure text go through this one object, so ffmpegFailure reports on the same
// attempt that ffmpegFunctions made.
LazyLibrary& ffmpegLibrary()
{
    static LazyLibrary library({ENGINE_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
                                ENGINE_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                                ENGINE_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR),
                                ENGINE_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
                                ENGINE_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)});
    return library;
}

} // namespace

const FfmpegFunctions* ffmpegFunctions()
{
    static FfmpegFunctions table;
    static const LazySymbol symbols[] = {ENGINE_FFMPEG_FUNCTIONS(ENGINE_LAZY_SYMBOL)};
    // The initialiser runs once, even with several threads arriving together, and a failure is
    // remembered like a success: later calls return null without trying again.
    static const bool loaded = [] {
        if (!ffmpegLibrary().load(symbols))
            return false;
        table.av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    return loaded ? &table : nullptr;
}

const std::string& ffmpegFailure()
{
    return ffmpegLibrary().failure();
}

std::string ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    ffmpegFunctions()->av_strerror(code, text, sizeof text);
    return text;
}

} // namespace engine
