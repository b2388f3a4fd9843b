// Opening and closing the decoder of one stream, with what belongs to its media type.

#include "FFLoad.h"
#include "Playback.h"
#include "PreviewPlayer.h"

bool TPlayback::OpenStream(int index) {
    if (index < 0 || unsigned(index) >= input_.Format()->nb_streams) return false;
    AVStream* stream = input_.Format()->streams[index];
    const AVCodec* decoder = FF.avcodec_find_decoder(stream->codecpar->codec_id);
    TCodecContextPtr codec(decoder ? FF.avcodec_alloc_context3(decoder) : nullptr);
    bool opened = false;
    if (codec && FF.avcodec_parameters_to_context(codec.get(), stream->codecpar) >= 0) {
        codec->pkt_timebase = stream->time_base;
        codec->workaround_bugs = 1;
        codec->err_recognition = AV_EF_CRCCHECK;
        codec->error_concealment = 3;
        codec->thread_count = 0;  // as many as the machine has cores
        std::lock_guard lock(CodecLock());
        opened = FF.avcodec_open2(codec.get(), decoder, nullptr) >= 0;
    }
    if (!opened) {
        player_.ReportError("avcodec_open() failed.", false);
        if (codec) {
            std::lock_guard lock(CodecLock());
            codec.reset();
        }
        return false;
    }
    const AVMediaType type = codec->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO && !audio_.Open(std::move(codec), stream)) return false;
    stream->discard = AVDISCARD_DEFAULT;
    switch (type) {
        case AVMEDIA_TYPE_VIDEO: {
            videoCodec_ = std::move(codec);
            videoIndex_ = index;
            videoStream_ = stream;
            const AVRational rate =
                stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
            if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));
            videoQueue_.Start();
            videoQueue_.PutFlushMarker();
            videoThread_.Start("video", [this] { VideoThread(); });
            break;
        }
        case AVMEDIA_TYPE_AUDIO:
            audioIndex_ = index;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            subtitleIndex_ = index;
            subtitles_.Open(std::move(codec), stream);
            break;
        default:
            break;
    }
    return true;
}

void TPlayback::CloseStream(int index) {
    AVStream* stream = input_.Format()->streams[index];
    TCodecContextPtr codec;
    if (index == videoIndex_) {
        videoQueue_.Abort();
        { std::lock_guard lock(pictureLock_); }
        pictureChanged_.notify_all();
        videoThread_.Join();
        videoQueue_.Flush();
        codec = std::move(videoCodec_);
        videoIndex_ = -1;
        videoStream_ = nullptr;
    } else if (index == audioIndex_) {
        audio_.Close();
        audioIndex_ = -1;
    } else if (index == subtitleIndex_) {
        subtitles_.Close();
        subtitleIndex_ = -1;
    }
    stream->discard = AVDISCARD_ALL;
    std::lock_guard lock(CodecLock());
    codec.reset();
}
