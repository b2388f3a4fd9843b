#include "ProfileDetails.h"

#include "CatalogText.h"
#include "CliText.h"
#include "SubtitleKeeping.h"
#include "TerminalText.h"
#include "ValueText.h"
#include "VideoRate.h"

namespace {

// Columns are counted from the left margin, indents included. kLabelColumns is also the indent of
// a setting's wrapped lines.
constexpr int kKindColumns = 13, kLabelColumns = 18, kLineColumns = 79;

// "  kind        text"
std::string Line(const char* kind, const std::string& text) {
    return PadToColumns("  " + std::string(kind), kKindColumns) + text + "\n";
}

// The items with no line break inside one: their spaces become no-break spaces.
std::string Joined(const TStringList& items) {
    std::string text;
    for (const std::string& item : items) {
        std::string shown = ShownItem(item);
        // WrapText breaks only at plain spaces, so a no-break space keeps an item on one line. The
        // search resumes at the replacement, which contains no plain space byte, and so moves on.
        for (size_t at = shown.find(' '); at != std::string::npos; at = shown.find(' ', at))
            shown.replace(at, 1, "\u00a0");
        text += (text.empty() ? "" : ", ") + shown;
    }
    return text;
}

// The shown name of `value`: its item where the choice lists one, else the value itself.
std::string Shown(const std::string& value, const TOptionalList& items,
                  const TOptionalList& values) {
    // The two lists run in parallel: the item at the index of the matching value is its name, and
    // the shorter list bounds the search. This comes before the kIgnoreValue test, so a profile's
    // own item for that value wins.
    if (items && values)
        for (size_t i = 0; i < values->size() && i < items->size(); ++i)
            if ((*values)[i] == value) return ShownItem((*items)[i]);
    if (value == kIgnoreValue) return Say("as the source", "同源文件");
    return value;
}

// "    label       value; choices: a, b, c" wrapped below the value's column; nothing
// without a value.
std::string Setting(const char* label, const std::string& value, const TOptionalList& items) {
    if (value.empty()) return "";
    const std::string line = PadToColumns("    " + std::string(label), kLabelColumns);
    std::string text = value;
    // A list with a single item offers no choice and is not shown.
    if (items && items->size() > 1) text += Say("; choices: ", "; 可选: ") + Joined(*items);
    return line + WrapText(text, kLineColumns, kLabelColumns) + "\n";
}

std::string Choice(const char* kind, const std::string& name, const std::string& codec,
                   bool isDefault) {
    return Line(kind,
                name + " (" + codec + ")" + (isDefault ? Say(", the default", ", 默认") : ""));
}

}  // namespace

std::string ProfileDetails(const TProfile& profile, const TProfileAdp& category) {
    std::string text = profile.UniqueId + ": " + ShownName(profile) + "\n";
    text += "  " + WrapText(ShownDescription(profile), kLineColumns, 2) + "\n";
    text += Line(Say("category", "分类"), category.Name + " (" + ShownName(category) + ")");
    std::string container = profile.DefaultExt;
    TStringList others;
    for (const std::string& ext : profile.ExtNames)
        if (ext != profile.DefaultExt) others.push_back(ext);
    if (!others.empty()) container += Say(" (also: ", " (也可: ") + Joined(others) + ")";
    text += Line(Say("container", "容器"), container);
    for (const auto& video : profile.VideoCodecs) {
        text += Choice(Say("video", "视频"), video->Name, video->Codec,
                       video->Name == profile.DefaultVideoCodec);
        text += Setting(Say("size", "尺寸"),
                        Shown(video->Size, video->SizeItems, video->SizeValues), video->SizeItems);
        text += Setting(Say("bitrate", "码率"), video->Bitrate, video->BitrateItems);
        if (video->QualityItems && QualityScaleOf(video->Codec))
            text += Setting(Say("quality", "恒定质量"),
                            QualityEntryText(video->Codec, video->Quality), video->QualityItems);
        text += Setting(Say("frame rate", "帧率"),
                        Shown(video->FrameRate, video->FrameRateItems, video->FrameRateValues),
                        video->FrameRateItems);
        text += Setting(Say("aspect", "宽高比"),
                        Shown(video->Aspect, video->AspectItems, video->AspectValues),
                        video->AspectItems);
    }
    if (profile.VideoCodecs.empty()) text += Line(Say("video", "视频"), Say("none", "无"));
    for (const auto& audio : profile.AudioCodecs) {
        text += Choice(Say("audio", "音频"), audio->Name, audio->Codec,
                       audio->Name == profile.DefaultAudioCodec);
        text += Setting(Say("bitrate", "码率"), audio->Bitrate, audio->BitrateItems);
        text += Setting(Say("sample rate", "采样率"), audio->SampleRate, audio->SampleRateItems);
        text += Setting(Say("channels", "声道"),
                        Shown(audio->Channels, audio->ChannelItems, audio->ChannelValues),
                        audio->ChannelItems);
    }
    if (profile.AudioCodecs.empty()) text += Line(Say("audio", "音频"), Say("none", "无"));
    text += Line(Say("subtitles", "字幕"),
                 WrapText(SubtitleKeepingText(profile), kLineColumns, kKindColumns));
    return text;
}
