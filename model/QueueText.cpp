#include "QueueText.h"

#include <charconv>
#include <functional>

#include "EffectEdits.h"
#include "ParamChoices.h"

namespace {

constexpr char kFirstLine[] = "Brevolt MkvConverter queue ";
constexpr char kItemLine[] = "[item]";
constexpr char kOutputFolderKey[] = "output-folder";

std::string Escaped(const std::string& value) {
    std::string text;
    text.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

std::string Unescaped(const std::string& text) {
    std::string value;
    value.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            value += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            value += text[i];
        }
    }
    return value;
}

std::string ValueText(bool value) {
    return value ? "1" : "0";
}
std::string ValueText(double value) {
    return ShortestDecimal(value);
}
template <typename T>
std::string ValueText(T value) {
    return std::to_string(value);
}
std::string ValueText(const std::string& value) {
    return value;
}

// The whole text must be the value.
template <typename T>
bool ReadValue(const std::string& text, T& value) {
    T read{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = read;
    return true;
}
bool ReadValue(const std::string& text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}
bool ReadValue(const std::string& text, std::string& value) {
    value = text;
    return true;
}

// An effect met for the first time in a text. A crop that does not say what it was measured
// on was measured on the edit panel: crops were, before the measure was kept.
template <typename Effect>
Effect EffectReadFirst() {
    return {};
}
template <>
TCropEft EffectReadFirst<TCropEft>() {
    TCropEft crop;
    crop.Measure = TCropMeasure::EditPanel;
    return crop;
}

// One key of an item: nothing written means the key is left out.
struct TField {
    const char* Key;
    std::function<std::optional<std::string>(const TQueuedItem&)> Write;
    std::function<bool(TQueuedItem&, const std::string&)> Read;  // false: the value was not taken
};

TField PlainField(const char* key, std::string TQueuedItem::*member) {
    return {key, [member](const TQueuedItem& item) { return item.*member; },
            [member](TQueuedItem& item, const std::string& value) {
                item.*member = value;
                return true;
            }};
}

TField TextField(const char* key, TQueuedItem::TText TQueuedItem::*member) {
    return {key, [member](const TQueuedItem& item) { return item.*member; },
            [member](TQueuedItem& item, const std::string& value) {
                item.*member = value;
                return true;
            }};
}

template <typename Effect, typename T>
TField EffectField(const char* key, std::optional<Effect> TQueuedItem::*effect, T Effect::*member) {
    return {key,
            [=](const TQueuedItem& item) -> std::optional<std::string> {
                if (!(item.*effect)) return std::nullopt;
                return ValueText(*(item.*effect).*member);
            },
            [=](TQueuedItem& item, const std::string& value) {
                T read{};
                if (!ReadValue(value, read)) return false;
                std::optional<Effect>& slot = item.*effect;
                if (!slot) slot = EffectReadFirst<Effect>();
                *slot.*member = read;
                return true;
            }};
}

TField CropMeasureField() {
    constexpr const char* kPicture = "picture";
    constexpr const char* kEditPanel = "edit-panel";
    return {"crop.measure",
            [=](const TQueuedItem& item) -> std::optional<std::string> {
                if (!item.Crop) return std::nullopt;
                return item.Crop->Measure == TCropMeasure::Picture ? kPicture : kEditPanel;
            },
            [=](TQueuedItem& item, const std::string& value) {
                if (value != kPicture && value != kEditPanel) return false;
                if (!item.Crop) item.Crop = EffectReadFirst<TCropEft>();
                item.Crop->Measure =
                    value == kPicture ? TCropMeasure::Picture : TCropMeasure::EditPanel;
                return true;
            }};
}

// "bold,italic,underline,strikeout", each when set; a word this version does not know is
// skipped.
TField FontStyleField() {
    using TStyle = bool TFontStyles::*;
    static const std::pair<const char*, TStyle> kStyles[] = {
        {"bold", &TFontStyles::Bold},
        {"italic", &TFontStyles::Italic},
        {"underline", &TFontStyles::Underline},
        {"strikeout", &TFontStyles::StrikeOut}};
    return {"watermark.style",
            [](const TQueuedItem& item) -> std::optional<std::string> {
                if (!item.Watermark) return std::nullopt;
                std::string text;
                for (const auto& [word, style] : kStyles) {
                    if (!(item.Watermark->FontStyle.*style)) continue;
                    if (!text.empty()) text += ',';
                    text += word;
                }
                return text;
            },
            [](TQueuedItem& item, const std::string& value) {
                if (!item.Watermark) item.Watermark.emplace();
                TFontStyles& styles = item.Watermark->FontStyle;
                styles = {};
                size_t start = 0;
                while (start <= value.size()) {
                    const size_t comma = std::min(value.find(',', start), value.size());
                    const std::string word = value.substr(start, comma - start);
                    for (const auto& [name, style] : kStyles)
                        if (word == name) styles.*style = true;
                    start = comma + 1;
                }
                return true;
            }};
}

// A number of the row, left out while it has none.
template <typename T>
TField NumberField(const char* key, std::optional<T> TQueuedItem::*member) {
    return {key,
            [member](const TQueuedItem& item) -> std::optional<std::string> {
                if (!(item.*member)) return std::nullopt;
                return ValueText(*(item.*member));
            },
            [member](TQueuedItem& item, const std::string& value) {
                T number{};
                if (!ReadValue(value, number)) return false;
                item.*member = number;
                return true;
            }};
}

// "all", "none" or "N,N...", as the command line takes them.
std::string SelectionText(const TTrackSelection& selection) {
    switch (selection.Mode) {
        case TTrackSelection::All:
            return "all";
        case TTrackSelection::First:
            return "first";
        case TTrackSelection::None:
            return "none";
        case TTrackSelection::Listed:
            break;
    }
    std::string text;
    for (const int number : selection.Numbers)
        text += (text.empty() ? "" : ",") + std::to_string(number);
    return text;
}

TField SelectionField(const char* key, std::optional<TTrackSelection> TQueuedItem::*member) {
    return {key,
            [member](const TQueuedItem& item) -> std::optional<std::string> {
                if (!(item.*member)) return std::nullopt;
                return SelectionText(*(item.*member));
            },
            [member](TQueuedItem& item, const std::string& value) {
                const auto selection = ParseTrackSelection(value, true, true);
                if (selection) item.*member = *selection;
                return selection.has_value();
            }};
}

// "none", "forced" or the stream number of the track.
TField BurnField() {
    return {"burn-subtitles",
            [](const TQueuedItem& item) -> std::optional<std::string> {
                if (!item.BurnSubtitles) return std::nullopt;
                switch (item.BurnSubtitles->Mode) {
                    case TSubtitleBurn::None:
                        return "none";
                    case TSubtitleBurn::ForcedTrack:
                        return "forced";
                    case TSubtitleBurn::OneTrack:
                        break;
                }
                return ValueText(item.BurnSubtitles->Track);
            },
            [](TQueuedItem& item, const std::string& value) {
                if (value == "none" || value == "forced") {
                    item.BurnSubtitles = TSubtitleBurn{
                        value == "none" ? TSubtitleBurn::None : TSubtitleBurn::ForcedTrack, -1};
                    return true;
                }
                int track = -1;
                if (!ReadValue(value, track) || track < 0) return false;
                item.BurnSubtitles = TSubtitleBurn{TSubtitleBurn::OneTrack, track};
                return true;
            }};
}

TField ChaptersField() {
    return {"chapters",
            [](const TQueuedItem& item) -> std::optional<std::string> {
                if (!item.KeepChapters) return std::nullopt;
                return ValueText(*item.KeepChapters);
            },
            [](TQueuedItem& item, const std::string& value) {
                bool keep = true;
                if (!ReadValue(value, keep)) return false;
                item.KeepChapters = keep;
                return true;
            }};
}

TField ConvertingField() {
    return {"converting",
            [](const TQueuedItem& item) -> std::optional<std::string> {
                if (!item.Converting) return std::nullopt;
                return "1";
            },
            [](TQueuedItem& item, const std::string& value) {
                return ReadValue(value, item.Converting);
            }};
}

const std::vector<TField>& ItemFields() {
    using Q = TQueuedItem;
    static const std::vector<TField> fields = {
        PlainField("source", &Q::SourcePath),
        PlainField("profile", &Q::ProfileId),
        TextField("video-choice", &Q::VideoChoice),
        TextField("audio-choice", &Q::AudioChoice),
        TextField("ext", &Q::OutputExt),
        TextField("video-encoder", &Q::VideoEncoder),
        TextField("frame-size", &Q::OutFrameSize),
        TextField("video-bitrate", &Q::OutVideoBitrate),
        TextField("video-quality", &Q::OutVideoQuality),
        NumberField("target-size", &Q::OutTargetSize),
        TextField("aspect", &Q::OutAspect),
        TextField("frame-rate", &Q::OutFrameRate),
        TextField("zoom", &Q::OutZoom),
        TextField("audio-encoder", &Q::AudioEncoder),
        TextField("audio-bitrate", &Q::OutAudioBitrate),
        TextField("sample-rate", &Q::OutSampleRate),
        TextField("channels", &Q::OutChannels),
        NumberField("volume", &Q::VolumePercent),
        NumberField("loudness", &Q::LoudnessTarget),
        EffectField("trim.applied", &Q::Trim, &TDurationEft::Applied),
        EffectField("trim.start", &Q::Trim, &TDurationEft::StartTime),
        EffectField("trim.start-pos", &Q::Trim, &TDurationEft::StartPos),
        EffectField("trim.length", &Q::Trim, &TDurationEft::Length),
        EffectField("trim.end-pos", &Q::Trim, &TDurationEft::EndPos),
        EffectField("crop.applied", &Q::Crop, &TCropEft::Applied),
        EffectField("crop.left", &Q::Crop, &TCropEft::LeftPercent),
        EffectField("crop.top", &Q::Crop, &TCropEft::TopPercent),
        EffectField("crop.right", &Q::Crop, &TCropEft::RightPercent),
        EffectField("crop.bottom", &Q::Crop, &TCropEft::BottomPercent),
        CropMeasureField(),
        EffectField("watermark.applied", &Q::Watermark, &TWatermarkEffect::Applied),
        EffectField("watermark.text", &Q::Watermark, &TWatermarkEffect::Text),
        EffectField("watermark.left", &Q::Watermark, &TWatermarkEffect::LeftPercent),
        EffectField("watermark.top", &Q::Watermark, &TWatermarkEffect::TopPercent),
        EffectField("watermark.font", &Q::Watermark, &TWatermarkEffect::FontName),
        EffectField("watermark.size", &Q::Watermark, &TWatermarkEffect::FontSize),
        EffectField("watermark.color", &Q::Watermark, &TWatermarkEffect::FontColor),
        FontStyleField(),
        SelectionField("audio-tracks", &Q::AudioTracks),
        SelectionField("subtitle-tracks", &Q::SubtitleTracks),
        BurnField(),
        ChaptersField(),
        ConvertingField(),
    };
    return fields;
}

const TField* FieldOf(const std::string& key) {
    for (const TField& field : ItemFields())
        if (key == field.Key) return &field;
    return nullptr;
}

void AddLine(std::string& text, const std::string& key, const std::string& value) {
    text += key + "=" + Escaped(value) + "\n";
}

template <typename Effect>
std::optional<Effect> CopyOf(const std::unique_ptr<Effect>& effect) {
    return effect ? std::optional<Effect>(*effect) : std::nullopt;
}

template <typename Effect>
void Restore(std::unique_ptr<Effect>& effect, const std::optional<Effect>& stored) {
    effect = stored ? std::make_unique<Effect>(*stored) : nullptr;
}

}  // namespace

TQueuedItem QueuedItemOf(const TMediaInfo& item) {
    TQueuedItem stored;
    stored.SourcePath = item.SourcePath;
    stored.Trim = CopyOf(item.Duration);
    stored.Crop = CopyOf(item.Crop);
    stored.Watermark = CopyOf(item.Watermark);
    stored.Converting = item.Converting;
    stored.AudioTracks = item.AudioTracks;
    stored.SubtitleTracks = item.SubtitleTracks;
    stored.BurnSubtitles = item.BurnSubtitles;
    stored.KeepChapters = item.KeepChapters;
    // Parameters mean something only with the profile they were chosen in.
    if (!item.Profile) return stored;
    stored.ProfileId = item.Profile->UniqueId;
    if (item.VideoChoice) stored.VideoChoice = item.VideoChoice->Name;
    if (item.AudioChoice) stored.AudioChoice = item.AudioChoice->Name;
    stored.OutputExt = item.OutputExt;
    stored.VideoEncoder = item.VideoEncoder;
    stored.OutFrameSize = item.OutFrameSize;
    stored.OutVideoBitrate = item.OutVideoBitrate;
    if (!item.OutVideoQuality.empty()) stored.OutVideoQuality = item.OutVideoQuality;
    if (item.OutTargetSize > 0) stored.OutTargetSize = item.OutTargetSize;
    stored.OutAspect = item.OutAspect;
    stored.OutFrameRate = item.OutFrameRate;
    stored.OutZoom = item.OutZoom;
    stored.AudioEncoder = item.AudioEncoder;
    stored.OutAudioBitrate = item.OutAudioBitrate;
    stored.OutSampleRate = item.OutSampleRate;
    stored.OutChannels = item.OutChannels;
    stored.VolumePercent = item.VolumePercent;
    if (item.LoudnessTarget != 0) stored.LoudnessTarget = item.LoudnessTarget;
    return stored;
}

std::string QueueText(const TQueue& queue) {
    std::string text = kFirstLine + std::to_string(kQueueTextVersion) + "\n";
    AddLine(text, kOutputFolderKey, queue.OutputFolder);
    for (const TQueuedItem& item : queue.Items) {
        text += std::string(kItemLine) + "\n";
        for (const TField& field : ItemFields())
            if (const auto value = field.Write(item)) AddLine(text, field.Key, *value);
    }
    return text;
}

TQueueReading ReadQueueText(const std::string& text) {
    TQueueReading reading;
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    const std::string first = lines.empty() ? "" : lines.front();
    if (first.rfind(kFirstLine, 0) != 0 ||
        !ReadValue(first.substr(sizeof kFirstLine - 1), reading.Queue.Version) ||
        reading.Queue.Version < 1)
        return reading;
    reading.Read = true;

    TQueue& queue = reading.Queue;
    enum { Head, Item, OtherSection } section = Head;
    int itemLine = 0;
    const auto finishItem = [&] {
        if (section != Item) return;
        if (queue.Items.back().SourcePath.empty()) {
            queue.Items.pop_back();
            reading.Problems.push_back({itemLine, kItemLine});
        }
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = int(i) + 1;
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            finishItem();
            // Sections of a later version are skipped whole.
            section = line == kItemLine ? Item : OtherSection;
            if (section == Item) {
                queue.Items.emplace_back();
                itemLine = number;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            reading.Problems.push_back({number, line});
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = Unescaped(line.substr(equals + 1));
        if (section == Head && key == kOutputFolderKey) {
            queue.OutputFolder = value;
        } else if (section == Item) {
            const TField* field = FieldOf(key);
            if (field && !field->Read(queue.Items.back(), value))
                reading.Problems.push_back({number, line});
        }
    }
    finishItem();
    return reading;
}

void ApplyQueuedChoices(TMediaInfo& item, const TQueuedItem& stored) {
    Restore(item.Duration, stored.Trim);
    Restore(item.Crop, stored.Crop);
    Restore(item.Watermark, stored.Watermark);
    item.AudioTracks = stored.AudioTracks.value_or(TTrackSelection{});
    item.SubtitleTracks = stored.SubtitleTracks.value_or(TTrackSelection{});
    item.BurnSubtitles = stored.BurnSubtitles.value_or(TSubtitleBurn{});
    item.KeepChapters = stored.KeepChapters.value_or(true);
    if (!item.Profile) return;
    // A choice the profile no longer has leaves the one its profile gave.
    if (stored.VideoChoice)
        if (const TVideoCodec* choice = FindVideoChoice(*item.Profile, *stored.VideoChoice))
            item.VideoChoice = choice;
    if (stored.AudioChoice)
        if (const TAudioCodec* choice = FindAudioChoice(*item.Profile, *stored.AudioChoice))
            item.AudioChoice = choice;
    const std::pair<const TQueuedItem::TText&, std::string&> texts[] = {
        {stored.OutputExt, item.OutputExt},
        {stored.VideoEncoder, item.VideoEncoder},
        {stored.OutFrameSize, item.OutFrameSize},
        {stored.OutVideoBitrate, item.OutVideoBitrate},
        {stored.OutVideoQuality, item.OutVideoQuality},
        {stored.OutAspect, item.OutAspect},
        {stored.OutFrameRate, item.OutFrameRate},
        {stored.OutZoom, item.OutZoom},
        {stored.AudioEncoder, item.AudioEncoder},
        {stored.OutAudioBitrate, item.OutAudioBitrate},
        {stored.OutSampleRate, item.OutSampleRate},
        {stored.OutChannels, item.OutChannels},
    };
    for (const auto& [from, to] : texts)
        if (from) to = *from;
    if (stored.VolumePercent) item.VolumePercent = *stored.VolumePercent;
    if (stored.LoudnessTarget) item.LoudnessTarget = *stored.LoudnessTarget;
    if (stored.OutTargetSize) item.OutTargetSize = *stored.OutTargetSize;
}
