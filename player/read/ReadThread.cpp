// The read thread: opens the file, chooses and opens its streams, then demultiplexes packets
// into the three queues, seeking and pausing the input on request.

#include <algorithm>
#include <limits>

#include "FFLog.h"
#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLApi.h"
#include "TextFormat.h"

namespace {

constexpr int64_t kMaxQueuedBytes = 15 * 1024 * 1024;
constexpr int64_t kMinAudioQueueBytes = 5 * 65536;
constexpr int kMinPackets = 5;

}  // namespace

void TPlayback::HandleSeek() {
    const int64_t target = seekPosition_, relative = seekRelative_;
    const int flags = seekFlags_;
    const int64_t lower =
        relative > 0 ? target - relative + 2 : std::numeric_limits<int64_t>::min();
    const int64_t upper =
        relative < 0 ? target - relative - 2 : std::numeric_limits<int64_t>::max();
    int result = FF.avformat_seek_file(input_.Format(), -1, lower, target, upper, flags);
    if (result < 0) result = FF.av_seek_frame(input_.Format(), -1, target, flags);
    if (result < 0)
        result = FF.av_seek_frame(input_.Format(), -1, target, flags ^ AVSEEK_FLAG_BACKWARD);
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
        if (!input_.Open(fileName_, player_.frameWidth_, player_.frameHeight_, abortRequest_,
                         player_.lastErrMsg_))
            return false;
        int chosen[AVMEDIA_TYPE_NB];
        input_.ChooseStreams(!player_.openDisableVideo_, !player_.disableAudio_,
                             player_.subtitleStream_, chosen);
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
                readPauseResult_ = FF.av_read_pause(input_.Format());
            else
                FF.av_read_play(input_.Format());
        }
        if (seekRequest_) {
            HandleSeek();
            endOfFile = false;
        }
        if (QueuesFull()) {
            SDLApi.SDL_Delay(10);
            continue;
        }
        if (endOfFile || (input_.Format()->pb && input_.Format()->pb->eof_reached)) {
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
        const int result = FF.av_read_frame(input_.Format(), packet.get());
        reading_ = false;
        if (abortRequest_) break;
        if (result == AVERROR(EAGAIN)) {
            SDLApi.SDL_Delay(10);
            continue;
        }
        if (result < 0) {
            if (HasVideo()) player_.frameShown_.Set();
            if (!input_.IsImage2() && !endReported_) {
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
            if (input_.Format()->pb && input_.Format()->pb->error) break;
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
    input_.Close();
}
