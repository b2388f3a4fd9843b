// Releasing everything a job holds.
#include <filesystem>

#include "FFLoad.h"
#include "FFmpeg.h"

void TCustomFFmpeg::ReleaseAll() {
    if (!FFLoader().AreLibrariesLoaded(EncoderLibraries)) return;
    optionContext_.reset();
    for (std::unique_ptr<TOutputFile>& file : outputs_) {
        // Name and flag are read before the reset, which destroys the object they come from.
        const TPathFileName name = file->FileName;
        const bool writesFile = !(file->Context->oformat->flags & AVFMT_NOFILE);
        file.reset();
        // A file that received nothing is no output.
        std::error_code error;
        // Formats with AVFMT_NOFILE write no file through the job, so none is looked for. A
        // missing file sets the error code instead of throwing.
        if (writesFile && std::filesystem::file_size(name, error) == 0 && !error)
            std::filesystem::remove(name, error);
    }
    outputs_.clear();
    inputs_.clear();
    joining_ = false;
    opt_.VideoHooks.clear();
    for (TKindOptions& kind : opt_.Kinds) kind.Filters.clear();
}
