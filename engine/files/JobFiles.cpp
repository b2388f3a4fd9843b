// Freeing the files, and forgetting what opening them learned.
#include "files/JobFiles.h"

#include <filesystem>

#include "TextFormat.h"

void TJobFiles::Release() {
    for (std::unique_ptr<TOutputFile>& file : outputs_) {
        const TPathFileName name = file->FileName;
        const bool writesFile = !(file->Context->oformat->flags & AVFMT_NOFILE);
        const bool unfinished = file->Unfinished;
        file.reset();
        // A file that received nothing, or whose run failed before its end, is no output.
        std::error_code error;
        if (writesFile && std::filesystem::is_regular_file(name, error) &&
            (unfinished || std::filesystem::file_size(name, error) == 0) && !error &&
            !std::filesystem::remove(name, error))
            Log(llError, FormatText("Unfinished output left behind, it could not be removed: "
                                    "%s (%s)",
                                    name.c_str(), error.message().c_str()));
    }
    outputs_.clear();
    inputs_.clear();
    joining_ = false;
}

void TJobFiles::Reset() {
    useFilters_ = false;
    progressTotal_ = -1;
    lastErrorText_.clear();
}
