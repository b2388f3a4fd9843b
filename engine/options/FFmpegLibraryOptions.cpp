// The library's named options. The generic contexts know the options every codec, format
// and scaler shares; options of one encoder or muxer (libx264's "partitions", the MPEG
// muxers' "muxrate") are kept and set on each such encoder or muxer when it is created.
#include "TextFormat.h"
#include "options/OptionStage.h"
#include "options/OptionValues.h"

bool TOptionStage::SetLibraryOption(const std::string& name, const std::string& value) {
    if (!optionContext_) return false;
    if (optionContext_->SetOption(name, value)) return true;
    const std::string trimmedName = Trimmed(name), trimmedValue = Trimmed(value);
    if (!trimmedName.empty() && !trimmedValue.empty())
        opt_.PrivateOptions.push_back({trimmedName, trimmedValue, kAllPrivateTargets});
    return false;
}

void TOptionStage::ApplyPrivateOptions(void* object, unsigned target) const {
    if (!object) return;
    for (const TPrivateOption& option : opt_.PrivateOptions) {
        if (!(option.Targets & target) ||
            !FF.av_opt_find(object, option.Name.c_str(), nullptr, 0, 0))
            continue;
        if (FF.av_opt_set(object, option.Name.c_str(), option.Value.c_str(), 0) < 0)
            FF.av_log(nullptr, AV_LOG_ERROR, "%s",
                      FormatText("Invalid value \"%s\" for option \"%s\"\n", option.Value.c_str(),
                                 option.Name.c_str())
                          .c_str());
    }
}

void TOptionStage::SetBitrateOption(const std::string& name, const std::string& value) {
    if (!SetLibraryOption(name, value)) return;
    const AVMediaType type = StartsWith(name, "a") ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    // 0 asks for no bitrate target (constant quality), which is no slip of the unit.
    const int64_t bitrate = optionContext_->CodecContext(type)->bit_rate;
    if (bitrate > 0 && bitrate < 1000)
        Log(llWarning,
            "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not "
            "kbits/s");
}
