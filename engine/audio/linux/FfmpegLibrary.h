// FFmpeg's libraries (libavformat, libavcodec, libswresample, libswscale and libavutil), opened on
// first use (platform/linux/LazyLibrary.h) rather than linked: they and the codecs' own libraries
// are some sixty of the program's shared objects, and only MP4 and AAC sounds (the audio
// decoder's FfmpegAudioReader) and movies (the video player) need them. Both reach FFmpeg through
// this one table; the sonames are those of the headers the engine was built with.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "platform/linux/LazyLibrary.h"

#define ENGINE_FFMPEG_FUNCTIONS(X)                                                                           \
    X(av_channel_layout_copy)                                                                                \
    X(av_channel_layout_default)                                                                             \
    X(av_channel_layout_uninit)                                                                              \
    X(av_dict_free)                                                                                          \
    X(av_dict_set)                                                                                           \
    X(av_dict_set_int)                                                                                       \
    X(av_display_rotation_get)                                                                               \
    X(av_find_best_stream)                                                                                   \
    X(av_frame_alloc)                                                                                        \
    X(av_frame_free)                                                                                         \
    X(av_frame_unref)                                                                                        \
    X(av_log_set_level)                                                                                      \
    X(av_packet_alloc)                                                                                       \
    X(av_packet_free)                                                                                        \
    X(av_packet_unref)                                                                                       \
    X(av_read_frame)                                                                                         \
    X(av_rescale_q)                                                                                          \
    X(av_stream_get_side_data)                                                                               \
    X(av_strerror)                                                                                           \
    X(avcodec_alloc_context3)                                                                                \
    X(avcodec_find_decoder)                                                                                  \
    X(avcodec_flush_buffers)                                                                                 \
    X(avcodec_free_context)                                                                                  \
    X(avcodec_get_name)                                                                                      \
    X(avcodec_open2)                                                                                         \
    X(avcodec_parameters_to_context)                                                                         \
    X(avcodec_receive_frame)                                                                                 \
    X(avcodec_send_packet)                                                                                   \
    X(avformat_alloc_context)                                                                                \
    X(avformat_close_input)                                                                                  \
    X(avformat_find_stream_info)                                                                             \
    X(avformat_open_input)                                                                                   \
    X(avformat_seek_file)                                                                                    \
    X(avio_open2)                                                                                            \
    X(swr_alloc_set_opts2)                                                                                   \
    X(swr_convert)                                                                                           \
    X(swr_free)                                                                                              \
    X(swr_get_out_samples)                                                                                   \
    X(swr_init)                                                                                              \
    X(sws_freeContext)                                                                                       \
    X(sws_getCachedContext)                                                                                  \
    X(sws_scale)

namespace engine {

struct FfmpegFunctions {
    ENGINE_FFMPEG_FUNCTIONS(ENGINE_LAZY_POINTER)
};

// The table, FFmpeg's libraries opened and quietened (its callers word their own reasons; its
// messages would go to stderr beside the engine's log) by the first call from any thread; null
// when a library cannot be opened or lacks a function, ffmpegFailure() then naming it.
const FfmpegFunctions* ffmpegFunctions();
const std::string& ffmpegFailure();

// FFmpeg's text for an error code (the table must be open).
std::string ffmpegErrorText(int code);

} // namespace engine
