#include "video/VideoPreprocess.h"

#include "FFLoad.h"
#include "FFLog.h"
#include "job/FFmpegException.h"

TVideoPreprocessor::TVideoPreprocessor(TVideoHooks& hooks, TDeinterlace deinterlace,
                                       const void* sender)
    : hooks_(hooks), deinterlace_(deinterlace), sender_(sender) {}

void TVideoPreprocessor::Deliver(const AVFrame* picture, int64_t pts, int frameNumber,
                                 const TPictureSink& out) {
    out(hooks_.InputPicture(picture, pts, frameNumber), pts);
}

void TVideoPreprocessor::DeliverDeinterlaced(int frameNumber, const TPictureSink& out) {
    int64_t pts = 0;
    // One push can yield no picture or several, so the graph is emptied after each; Pull writes
    // the time of the picture it returns into `pts`.
    while (const AVFrame* picture = deinterlacer_->Pull(pts))
        Deliver(picture, pts, frameNumber, out);
}

bool TVideoPreprocessor::Deinterlace(const AVFrame* decoded, int64_t pts) {
    try {
        if (!deinterlacer_) {
            // Asked only when a deinterlacer is to be made: the loader's lock is the process's.
            std::string missing;
            if (!FFLoader().RequireLibrary(liAVFilter, missing)) {
                GetLogger().Log(
                    sender_, llError,
                    "Deinterlacing failed. The filter library could not be loaded: " + missing);
                return false;
            }
            deinterlaced_ = {decoded->width, decoded->height, AVPixelFormat(decoded->format),
                             decoded->sample_aspect_ratio};
            TFilterChain chain;
            chain.Description = deinterlace_ == TDeinterlace::All
                                    ? "bwdif=mode=send_frame:parity=auto:deint=all"
                                    : "bwdif=mode=send_frame:parity=auto:deint=interlaced";
            deinterlacer_ = std::make_unique<TVideoFilterGraph>(deinterlaced_, chain);
        }
        deinterlacer_->Push(decoded, pts);
        return true;
    } catch (const FFmpegException& error) {
        GetLogger().Log(sender_, llError, std::string("Deinterlacing failed. ") + error.what());
        deinterlacer_.reset();
        return false;
    }
}

void TVideoPreprocessor::Process(const AVFrame* decoded, int64_t pts, int frameNumber,
                                 const TPictureSink& out) {
    // In Interlaced mode an existing graph also takes the progressive pictures. Sending them past
    // it would put them ahead of the picture it still holds back.
    const bool deinterlace =
        deinterlace_ == TDeinterlace::All ||
        (deinterlace_ == TDeinterlace::Interlaced && (deinterlacer_ || decoded->interlaced_frame));
    if (deinterlace) {
        const bool sameInput = decoded->width == deinterlaced_.Width &&
                               decoded->height == deinterlaced_.Height &&
                               decoded->format == deinterlaced_.Format;
        if (!sameInput) Flush(frameNumber, out);
        if (Deinterlace(decoded, pts)) {
            DeliverDeinterlaced(frameNumber, out);
            return;
        }
    }
    Deliver(decoded, pts, frameNumber, out);
}

void TVideoPreprocessor::Flush(int frameNumber, const TPictureSink& out) {
    if (!deinterlacer_) return;
    // A null picture marks the end of the input, after which a graph takes no more, so it is
    // dropped once emptied.
    deinterlacer_->Push(nullptr, 0);
    DeliverDeinterlaced(frameNumber, out);
    deinterlacer_.reset();
}
