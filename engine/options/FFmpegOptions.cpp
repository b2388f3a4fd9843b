#include <initializer_list>

#include "FFLoad.h"
#include "job/FFmpeg.h"

void TCustomFFmpeg::ResetJob() {
    if (!FFLoader().AreLibrariesLoaded(EncoderLibraries)) return;
    ReleaseAll();
    opt_ = TJobOptions{};
    optionContext_ = std::make_unique<TOptionContext>(SWS_BICUBIC);
    useFilters_ = false;
    progressTotal_ = -1;
    lastErrorText_.clear();
}

void TCustomFFmpeg::SetEngineOption(const std::string& name, const std::string& value) {
    for (std::span<const TOptionRow> rows :
         {FileOptionRows(), VideoOptionRows(), StreamOptionRows()})
        for (const TOptionRow& row : rows)
            if (name == row.Name) {
                row.Apply(*this, {name, value, row.Kind});
                return;
            }
    SetLibraryOption(name, value);
}

void TCustomFFmpeg::SetRecordingTime(int64_t time) {
    // An unset time keeps the limit and the progress total chosen earlier.
    if (time == AV_NOPTS_VALUE) return;
    opt_.RecordingTime = time;
    progressTotal_ = time;
}
