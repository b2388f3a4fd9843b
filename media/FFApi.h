#pragma once
// The process-wide table of media library entry points. Nothing links against the media
// libraries: the loader fills this table by name at run time, and every call goes through
// it (FF.avformat_open_input(...)). Each entry is typed from the library's own declaration,
// so a call with a wrong signature does not compile. Add a function by adding its name to
// its library's list.

#include <cstdint>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// clang-format off
#define FF_AVUTIL_FUNCTIONS(X)                                                                   \
    X(av_malloc) X(av_mallocz) X(av_realloc) X(av_free) X(av_freep) X(av_strdup) X(av_gcd)       \
    X(av_reduce) X(av_rescale_q) X(av_find_nearest_q_idx) X(av_d2q) X(av_log)                    \
    X(av_log_set_callback) X(av_log_set_level) X(av_log_get_level) X(av_default_item_name)       \
    X(av_strerror) X(av_get_pix_fmt) X(av_get_pix_fmt_name) X(av_pix_fmt_desc_get)               \
    X(av_get_sample_fmt) X(av_get_sample_fmt_name) X(av_get_bytes_per_sample)                    \
    X(av_sample_fmt_is_planar) X(av_get_packed_sample_fmt) X(av_samples_alloc)                   \
    X(av_samples_set_silence) X(av_samples_copy) X(av_frame_alloc) X(av_frame_free)              \
    X(av_frame_unref) X(av_frame_ref) X(av_frame_move_ref) X(av_frame_get_buffer)                \
    X(av_frame_make_writable) X(av_image_alloc) X(av_dict_get) X(av_dict_set) X(av_dict_copy)    \
    X(av_dict_free) X(av_dict_count) X(av_opt_find) X(av_opt_set) X(av_opt_get)                  \
    X(av_opt_set_int) X(av_opt_set_bin) X(av_set_options_string) X(av_audio_fifo_alloc)          \
    X(av_audio_fifo_free) X(av_audio_fifo_write) X(av_audio_fifo_read) X(av_audio_fifo_size)     \
    X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_channel_layout_copy)           \
    X(av_channel_layout_compare) X(av_channel_layout_from_mask) X(av_parse_video_size)           \
    X(av_parse_video_rate) X(av_parse_time) X(av_gettime_relative)                               \
    X(av_get_picture_type_char) X(av_frame_is_writable) X(av_frame_apply_cropping)               \
    X(av_frame_copy) X(av_opt_get_int) X(av_frame_get_side_data) X(av_channel_layout_describe)

#define FF_SWRESAMPLE_FUNCTIONS(X)                                                               \
    X(swr_alloc_set_opts2) X(swr_init) X(swr_free) X(swr_convert) X(swr_set_compensation)

#define FF_AVCODEC_FUNCTIONS(X)                                                                  \
    X(avcodec_find_decoder) X(avcodec_find_decoder_by_name) X(avcodec_find_encoder)              \
    X(avcodec_find_encoder_by_name) X(avcodec_get_name) X(avcodec_alloc_context3)                \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_flush_buffers)                            \
    X(avcodec_parameters_to_context) X(avcodec_parameters_from_context)                          \
    X(avcodec_parameters_copy) X(avcodec_string) X(avcodec_send_packet)                          \
    X(avcodec_receive_frame) X(avcodec_send_frame) X(avcodec_receive_packet)                     \
    X(avcodec_decode_subtitle2) X(avcodec_encode_subtitle) X(avsubtitle_free)                    \
    X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_packet_move_ref) X(av_packet_ref)                     \
    X(av_packet_rescale_ts) X(av_new_packet) X(av_packet_get_side_data) X(av_bsf_get_by_name)    \
    X(av_bsf_alloc) X(av_bsf_init) X(av_bsf_send_packet) X(av_bsf_receive_packet)                \
    X(av_bsf_free) X(avcodec_descriptor_get)

#define FF_AVFORMAT_FUNCTIONS(X)                                                                 \
    X(avformat_open_input) X(avformat_close_input) X(avformat_find_stream_info)                  \
    X(av_read_frame) X(av_seek_frame) X(avformat_seek_file) X(av_read_pause) X(av_read_play) X(avformat_alloc_context) X(avformat_free_context)         \
    X(avformat_alloc_output_context2) X(avformat_new_stream) X(av_stream_new_side_data)          \
    X(av_stream_get_side_data)                                                                   \
    X(avformat_write_header) X(av_write_trailer) X(av_interleaved_write_frame)                   \
    X(av_guess_format) X(av_find_input_format) X(av_guess_codec) X(av_dump_format)               \
    X(av_find_best_stream) X(av_sdp_create) X(av_codec_get_tag) X(avio_open2) X(avio_closep)     \
    X(avio_size) X(avio_seek) X(avio_alloc_context) X(avio_context_free) X(avio_flush)           \
    X(avio_read) X(avio_write) X(av_filename_number_test) X(av_codec_get_id)                     \
    X(av_pkt_dump_log2)

#define FF_AVFILTER_FUNCTIONS(X)                                                                 \
    X(avfilter_get_by_name) X(avfilter_graph_alloc) X(avfilter_graph_free)                       \
    X(avfilter_graph_create_filter) X(avfilter_graph_parse_ptr) X(avfilter_graph_config)         \
    X(avfilter_inout_alloc) X(avfilter_inout_free) X(avfilter_link)                              \
    X(av_buffersrc_add_frame_flags) X(av_buffersink_get_frame) X(av_buffersink_get_time_base)    \
    X(av_buffersink_get_w) X(av_buffersink_get_h)

#define FF_SWSCALE_FUNCTIONS(X)                                                                  \
    X(sws_getContext) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)

// Formats the libraries' log messages: the C library is loaded like the media libraries.
#define FF_CLIB_FUNCTIONS(X) X(vsnprintf)
// clang-format on

#define FF_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;

struct TFFApi {
    // The lists follow each other without separators, since each expanded entry ends in its own
    // semicolon. All of them share one scope, so a name put into two lists is declared twice and
    // stops the build.
    FF_AVUTIL_FUNCTIONS(FF_DECLARE_ENTRY)
    FF_SWRESAMPLE_FUNCTIONS(FF_DECLARE_ENTRY)
    FF_AVCODEC_FUNCTIONS(FF_DECLARE_ENTRY)
    FF_AVFORMAT_FUNCTIONS(FF_DECLARE_ENTRY)
    FF_AVFILTER_FUNCTIONS(FF_DECLARE_ENTRY)
    FF_SWSCALE_FUNCTIONS(FF_DECLARE_ENTRY)
    FF_CLIB_FUNCTIONS(FF_DECLARE_ENTRY)
};

// Filled by the loader on the main thread before any worker uses it.
extern TFFApi FF;
