// Resetting the options, and one option by its name through the tables of the vocabulary.
#include "options/OptionStage.h"

#include <initializer_list>

void TOptionStage::Reset() {
    opt_ = TJobOptions{};
    optionContext_ = std::make_unique<TOptionContext>(SWS_BICUBIC);
}

void TOptionStage::Set(const std::string& name, const std::string& value) {
    for (std::span<const TOptionRow> rows :
         {FileOptionRows(), VideoOptionRows(), StreamOptionRows()})
        for (const TOptionRow& row : rows)
            if (name == row.Name) {
                row.Apply(*this, {name, value, row.Kind});
                return;
            }
    SetLibraryOption(name, value);
}

void TOptionStage::SetRecordingTime(int64_t time) {
    if (time == AV_NOPTS_VALUE) return;
    opt_.RecordingTime = time;
    host_.SetProgressTotal(time);
}
