// Releasing everything a job holds, and starting afresh.
#include <filesystem>

#include "FFLoad.h"
#include "job/FFmpeg.h"

void TCustomFFmpeg::ResetJob() {
    if (!FFLoader().AreLibrariesLoaded(EncoderLibraries)) return;
    ReleaseAll();
    options_.Reset();
    useFilters_ = false;
    progressTotal_ = -1;
    lastErrorText_.clear();
}

void TCustomFFmpeg::ReleaseAll() {
    if (!FFLoader().AreLibrariesLoaded(EncoderLibraries)) return;
    options_.ReleaseContext();
    for (std::unique_ptr<TOutputFile>& file : outputs_) {
        const TPathFileName name = file->FileName;
        const bool writesFile = !(file->Context->oformat->flags & AVFMT_NOFILE);
        const bool unfinished = file->Unfinished;
        file.reset();
        // A file that received nothing, or whose run failed before its end, is no output.
        std::error_code error;
        if (writesFile && std::filesystem::is_regular_file(name, error) &&
            (unfinished || std::filesystem::file_size(name, error) == 0) && !error)
            std::filesystem::remove(name, error);
    }
    outputs_.clear();
    inputs_.clear();
    joining_ = false;
    opt_.VideoHooks.clear();
    videoHooks_.Preview.Release();
    videoHooks_.SetBitsPerPixel(opt_.HookBitsPixel);
    for (TKindOptions& kind : opt_.Kinds) kind.Filters.clear();
}
