#include "InputFile.h"

#include <algorithm>
#include <mutex>

#include "FFLoad.h"
#include "FFUtils.h"
#include "PreviewPlayer.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "UnstatedDuration.h"

bool TInputFile::Open(const std::string& fileName, int frameWidth, int frameHeight,
                      const std::atomic<bool>& abort, std::string& error) {
    format_ = FF.avformat_alloc_context();
    if (!format_) {
        error = FormatAVError(fileName, AVERROR(ENOMEM));
        return false;
    }
    format_->interrupt_callback = {InterruptCallback, const_cast<std::atomic<bool>*>(&abort)};
    TDictionary options;
    if (frameWidth > 0 && frameHeight > 0)
        FF.av_dict_set(&options.Items, "video_size",
                       FormatText("%dx%d", frameWidth, frameHeight).c_str(), 0);
    const std::string url = FileNameToURL(fileName);
    if (const int code = OpenInputURL(&format_, url.c_str(), nullptr, &options.Items); code < 0) {
        format_ = nullptr;  // freed by the failed open
        error = FormatAVError(fileName, code);
        return false;
    }
    bool found;
    {
        std::lock_guard lock(CodecLock());
        found = FF.avformat_find_stream_info(format_, nullptr) >= 0;
    }
    if (!found) {
        error = FormatText("%s: could not find codec parameters", fileName.c_str());
        return false;
    }
    // A streamable file states no length; its last packets tell it, so that it can be
    // played, sought and trimmed.
    FillUnstatedDuration(format_, fileName);
    if (format_->pb) format_->pb->eof_reached = 0;
    isImage2_ = std::string(format_->iformat->name) == "image2";
    startTime_ = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    duration_ = format_->duration != AV_NOPTS_VALUE ? format_->duration : -1;
    return true;
}

void TInputFile::ChooseStreams(bool video, bool audio, int subtitle, int chosen[AVMEDIA_TYPE_NB]) {
    for (int type = 0; type < AVMEDIA_TYPE_NB; ++type) chosen[type] = -1;
    for (unsigned i = 0; i < format_->nb_streams; ++i) format_->streams[i]->discard = AVDISCARD_ALL;
    // The library's choice: the stream that probing saw most of, related streams preferred.
    auto best = [this](AVMediaType type, int related) {
        return std::max(FF.av_find_best_stream(format_, type, -1, related, nullptr, 0), -1);
    };
    if (video) chosen[AVMEDIA_TYPE_VIDEO] = best(AVMEDIA_TYPE_VIDEO, -1);
    if (audio) chosen[AVMEDIA_TYPE_AUDIO] = best(AVMEDIA_TYPE_AUDIO, chosen[AVMEDIA_TYPE_VIDEO]);
    if (!video) return;
    if (subtitle == TPreviewPlayer::kBestSubtitles)
        chosen[AVMEDIA_TYPE_SUBTITLE] = best(
            AVMEDIA_TYPE_SUBTITLE, chosen[AVMEDIA_TYPE_AUDIO] >= 0 ? chosen[AVMEDIA_TYPE_AUDIO]
                                                                   : chosen[AVMEDIA_TYPE_VIDEO]);
    else if (subtitle >= 0 && unsigned(subtitle) < format_->nb_streams &&
             format_->streams[subtitle]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
        chosen[AVMEDIA_TYPE_SUBTITLE] = subtitle;
}

void TInputFile::Close() {
    if (format_) CloseInputURL(&format_);
}

int TInputFile::InterruptCallback(void* abort) {
    return *static_cast<const std::atomic<bool>*>(abort) ? 1 : 0;
}
