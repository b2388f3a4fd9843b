// Freeing the files, and forgetting what opening them learned.
#include "files/JobFiles.h"

#include <filesystem>

#include "TextFormat.h"

void TJobFiles::Release() {
    for (std::unique_ptr<TOutputFile>& file : outputs_) {
        const TPathFileName writing = file->WritingName;
        file.reset();
        // What is still under its temporary name is no output: its run failed before the
        // end, or nothing went into it.
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(writing, error)) &&
            !std::filesystem::remove(writing, error))
            Log(llError, FormatText("Unfinished output left behind, it could not be removed: "
                                    "%s (%s)",
                                    writing.c_str(), error.message().c_str()));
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
