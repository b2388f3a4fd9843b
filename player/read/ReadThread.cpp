// The read thread: opens the file, chooses and opens its streams, then demultiplexes packets
// into the three queues, seeking and pausing the input on request.

#include <algorithm>
#include <limits>

#include "FFLoad.h"
#include "FFLog.h"
#include "FFUtils.h"
#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLApi.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"

namespace {

constexpr int64_t kMaxQueuedBytes = 15 * 1024 * 1024;
constexpr int64_t kMinAudioQueueBytes = 5 * 65536;
constexpr int kMinPackets = 5;

}  // namespace

bool TPlayback::OpenInput() {
    format_ = FF.avformat_alloc_context();
    if (!format_) {
        player_.lastErrMsg_ = FormatAVError(fileName_, AVERROR(ENOMEM));
        return false;
    }
    format_->interrupt_callback = {InterruptCallback, this};
    TDictionary options;
    if (player_.frameWidth_ > 0 && player_.frameHeight_ > 0)
        FF.av_dict_set(&options.Items, "video_size",
                       FormatText("%dx%d", player_.frameWidth_, player_.frameHeight_).c_str(), 0);
    const std::string url = FileNameToURL(fileName_);
    if (const int code = OpenInputURL(&format_, url.c_str(), nullptr, &options.Items); code < 0) {
        format_ = nullptr;  // freed by the failed open
        player_.lastErrMsg_ = FormatAVError(fileName_, code);
        return false;
    }
    bool found;
    {
        std::lock_guard lock(CodecLock());
        found = FF.avformat_find_stream_info(format_, nullptr) >= 0;
    }
    if (!found) {
        player_.lastErrMsg_ = FormatText("%s: could not find codec parameters", fileName_.c_str());
        return false;
    }
    if (format_->pb) format_->pb->eof_reached = 0;
    isImage2_ = std::string(format_->iformat->name) == "image2";
    startTime_ = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    duration_ = format_->duration != AV_NOPTS_VALUE ? format_->duration : -1;
    return true;
}

void TPlayback::ChooseStreams(int chosen[AVMEDIA_TYPE_NB]) {
    for (int type = 0; type < AVMEDIA_TYPE_NB; ++type) chosen[type] = -1;
    for (unsigned i = 0; i < format_->nb_streams; ++i) format_->streams[i]->discard = AVDISCARD_ALL;
    // The library's choice: the stream that probing saw most of, related streams preferred.
    auto best = [this](AVMediaType type, int related) {
        return std::max(FF.av_find_best_stream(format_, type, -1, related, nullptr, 0), -1);
    };
    if (!player_.openDisableVideo_) chosen[AVMEDIA_TYPE_VIDEO] = best(AVMEDIA_TYPE_VIDEO, -1);
    if (!player_.disableAudio_)
        chosen[AVMEDIA_TYPE_AUDIO] = best(AVMEDIA_TYPE_AUDIO, chosen[AVMEDIA_TYPE_VIDEO]);
    if (!player_.openDisableVideo_)
        chosen[AVMEDIA_TYPE_SUBTITLE] = best(
            AVMEDIA_TYPE_SUBTITLE, chosen[AVMEDIA_TYPE_AUDIO] >= 0 ? chosen[AVMEDIA_TYPE_AUDIO]
                                                                   : chosen[AVMEDIA_TYPE_VIDEO]);
}

void TPlayback::HandleSeek() {
    const int64_t target = seekPosition_, relative = seekRelative_;
    const int flags = seekFlags_;
    const int64_t lower =
        relative > 0 ? target - relative + 2 : std::numeric_limits<int64_t>::min();
    const int64_t upper =
        relative < 0 ? target - relative - 2 : std::numeric_limits<int64_t>::max();
    int result = FF.avformat_seek_file(format_, -1, lower, target, upper, flags);
    if (result < 0) result = FF.av_seek_frame(format_, -1, target, flags);
    if (result < 0) result = FF.av_seek_frame(format_, -1, target, flags ^ AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        player_.ReportError(FormatText("%s: error while seeking", fileName_.c_str()), false);
        if (HasVideo()) player_.frameShown_.Set();
    } else {
        for (TPacketQueue* queue : {&audio_.Queue(), &subtitles_.Queue()}) {
            queue->Flush();
            queue->PutFlushMarker();
        }
        if (HasVideo()) {
            flushed_ = false;
            videoQueue_.Flush();
            videoQueue_.PutFlushMarker();
            player_.frameShown_.Reset();
        }
    }
    endReported_ = false;
    drained_ = false;
    seekRequest_ = false;
    seekDone_ = true;
    player_.seekDone_.Set();
    if (!HasVideo()) player_.seeking_ = false;
}

bool TPlayback::QueuesFull() const {
    if (audio_.Queue().Size() + videoQueue_.Size() + subtitles_.Queue().Size() > kMaxQueuedBytes)
        return true;
    const bool audioWants = HasAudio() && audio_.Queue().Size() <= kMinAudioQueueBytes;
    const bool videoWants = HasVideo() && videoQueue_.Count() <= kMinPackets;
    const bool subtitleWants = HasSubtitles() && subtitles_.Queue().Count() <= kMinPackets;
    return !audioWants && !videoWants && !subtitleWants;
}

void TPlayback::ReadThread() {
    const bool opened = [this] {
        if (!OpenInput()) return false;
        int chosen[AVMEDIA_TYPE_NB];
        ChooseStreams(chosen);
        if (chosen[AVMEDIA_TYPE_AUDIO] >= 0) OpenStream(chosen[AVMEDIA_TYPE_AUDIO]);
        if (chosen[AVMEDIA_TYPE_VIDEO] >= 0) OpenStream(chosen[AVMEDIA_TYPE_VIDEO]);
        if (chosen[AVMEDIA_TYPE_SUBTITLE] >= 0) OpenStream(chosen[AVMEDIA_TYPE_SUBTITLE]);
        if (!HasVideo() && !HasAudio()) {
            player_.lastErrMsg_ =
                FormatText("%s: could not open codecs, no stream to play.", fileName_.c_str());
            return false;
        }
        return true;
    }();
    if (!opened) {
        openStatus_ = -1;
        ReadCleanup();
        openStatus_ = -2;
        return;
    }
    openStatus_ = 1;

    TPacketPtr packet(FF.av_packet_alloc());
    bool endOfFile = false;
    while (!abortRequest_) {
        if (paused_ != lastPaused_) {
            lastPaused_ = paused_;
            if (lastPaused_)
                readPauseResult_ = FF.av_read_pause(format_);
            else
                FF.av_read_play(format_);
        }
        if (seekRequest_) {
            HandleSeek();
            endOfFile = false;
        }
        if (QueuesFull()) {
            SDLApi.SDL_Delay(10);
            continue;
        }
        if (endOfFile || (format_->pb && format_->pb->eof_reached)) {
            if (HasVideo()) {
                packet->data = nullptr;
                packet->size = 0;
                packet->stream_index = videoIndex_;
                videoQueue_.Put(packet.get());
                player_.frameShown_.Set();
            }
            SDLApi.SDL_Delay(10);
            if (audio_.Queue().Size() + videoQueue_.Size() + subtitles_.Queue().Size() == 0)
                drained_ = true;
            continue;
        }
        reading_ = true;
        const int result = FF.av_read_frame(format_, packet.get());
        reading_ = false;
        if (abortRequest_) break;
        if (result == AVERROR(EAGAIN)) {
            SDLApi.SDL_Delay(10);
            continue;
        }
        if (result < 0) {
            if (HasVideo()) player_.frameShown_.Set();
            if (!isImage2_ && !endReported_) {
                endReported_ = true;
                if (result == AVERROR_EOF)
                    GetLogger().LogFmt(&player_, llInfo, "reach end of file: %s",
                                       fileName_.c_str());
                else
                    player_.ReportError(
                        FormatText("error #%d while reading file: %s", result, fileName_.c_str()),
                        false);
            }
            if (result == AVERROR_EOF) endOfFile = true;
            if (format_->pb && format_->pb->error) break;
            if (!endOfFile) SDLApi.SDL_Delay(100);
            continue;
        }
        if (packet->stream_index == audioIndex_)
            audio_.Queue().Put(packet.get());
        else if (packet->stream_index == videoIndex_)
            videoQueue_.Put(packet.get());
        else if (packet->stream_index == subtitleIndex_)
            subtitles_.Queue().Put(packet.get());
        else
            FF.av_packet_unref(packet.get());
    }
    while (!abortRequest_) SDLApi.SDL_Delay(100);
    ReadCleanup();
}

void TPlayback::ReadCleanup() {
    if (audioIndex_ >= 0) CloseStream(audioIndex_);
    if (videoIndex_ >= 0) CloseStream(videoIndex_);
    if (subtitleIndex_ >= 0) CloseStream(subtitleIndex_);
    if (format_) CloseInputURL(&format_);
}
