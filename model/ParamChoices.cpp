#include "ParamChoices.h"

#include <algorithm>
#include <cctype>

#include "CatalogText.h"
#include "PlainText.h"
#include "VideoRate.h"

namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    // With both ends given, texts of different length compare unequal instead of reading past the
    // shorter one. The casts matter because tolower is undefined for negative chars, which UTF-8
    // bytes can be.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Bytes of the UTF-8 character that starts with lead.
size_t CharacterLength(unsigned char lead) {
    // Tested from the highest range down, so 0xE2 fails the first test and gives 3. A stray
    // continuation byte (0x80 to 0xBF) gives 1, so a scan still advances.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The choice of the list named exactly so, or nullptr.
template <typename TChoice>
const TChoice* ChoiceNamed(const std::vector<std::unique_ptr<TChoice>>& choices,
                           const std::string& name) {
    for (const auto& choice : choices)
        if (choice->Name == name) return choice.get();
    return nullptr;
}

void TakeValue(std::string& field, const TOptionalList& items, const TOptionalList& values,
               const std::string& text) {
    if (std::optional<std::string> value = ValueOfItem(items, values, text)) field = *value;
}

}  // namespace

int IndexOfText(const TOptionalList& list, const std::string& text) {
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if (SameTextIgnoringCase((*list)[i], text)) return int(i);
    return -1;
}

std::optional<std::string> ValueOfItem(const TOptionalList& items, const TOptionalList& values,
                                       const std::string& text) {
    const int index = IndexOfText(items, text);
    // The lists may differ in length: with three items and two values, the third item gives
    // nothing. A negative index is ruled out before the cast, which would make it a huge position.
    if (index < 0 || !values || size_t(index) >= values->size()) return std::nullopt;
    return (*values)[size_t(index)];
}

int QualityIndex(const TOptionalList& bitrates, const std::string& value,
                 const std::string& choiceBitrate) {
    if (!bitrates) return -1;
    const int i = IndexOfText(bitrates, value);
    const int n = int(bitrates->size());
    // With 500, 1000, 2000 the value 500 is low and 2000 is high. Low is tested first, so the
    // entry of a one-entry list shows as low, even when it is also the choice's own bitrate.
    if (i == 0) return kQualityLow;
    // An empty list lands here too: -1 is then its last position.
    if (i == n - 1) return kQualityHigh;
    // Unlike the list lookup, this comparison is case-sensitive.
    if (value == choiceBitrate || value == "default") return kQualityNormal;
    return kQualityCustom;
}

std::optional<std::string> QualityBitrate(const TOptionalList& bitrates, int quality) {
    if (!bitrates || bitrates->empty()) return std::nullopt;
    switch (quality) {
        case kQualityHigh:
            return bitrates->back();
        case kQualityNormal:
            return std::string("default");
        case kQualityLow:
            return bitrates->front();
        default:
            return std::nullopt;
    }
}

void ChooseFrameSize(TMediaInfo& item, const std::string& text) {
    if (const TVideoCodec* video = item.VideoChoice)
        TakeValue(item.OutFrameSize, video->SizeItems, video->SizeValues, text);
}

void ChooseAspect(TMediaInfo& item, const std::string& text) {
    if (const TVideoCodec* video = item.VideoChoice)
        TakeValue(item.OutAspect, video->AspectItems, video->AspectValues, text);
}

void ChooseFrameRate(TMediaInfo& item, const std::string& text) {
    if (const TVideoCodec* video = item.VideoChoice)
        TakeValue(item.OutFrameRate, video->FrameRateItems, video->FrameRateValues, text);
}

void ChooseZoom(TMediaInfo& item, const std::string& text) {
    if (const TVideoCodec* video = item.VideoChoice)
        TakeValue(item.OutZoom, video->ZoomItems, video->ZoomValues, text);
}

void ChooseChannels(TMediaInfo& item, const std::string& text) {
    if (const TAudioCodec* audio = item.AudioChoice)
        TakeValue(item.OutChannels, audio->ChannelItems, audio->ChannelValues, text);
}

void ChooseVideoQuality(TMediaInfo& item, int quality) {
    if (!item.VideoChoice) return;
    if (auto value = QualityBitrate(item.VideoChoice->BitrateItems, quality)) {
        item.OutVideoBitrate = *value;
        ChooseVideoBitrateMode(item);
    }
}

void ChooseAudioQuality(TMediaInfo& item, int quality) {
    if (!item.AudioChoice) return;
    if (auto value = QualityBitrate(item.AudioChoice->BitrateItems, quality))
        item.OutAudioBitrate = *value;
}

bool AsksForQuality(const TMediaInfo& item) {
    const TVideoCodec* video = item.VideoChoice;
    return video && video->BitrateItems && !video->BitrateItems->empty() &&
           QualityIndex(video->BitrateItems, item.OutVideoBitrate, video->Bitrate) == kQualityHigh;
}

const TVideoCodec* FindVideoChoice(const TProfile& profile, const std::string& name) {
    return ChoiceNamed(profile.VideoCodecs, name);
}

const TAudioCodec* FindAudioChoice(const TProfile& profile, const std::string& name) {
    return ChoiceNamed(profile.AudioCodecs, name);
}

void UseVideoChoice(TMediaInfo& item, const TVideoCodec& choice) {
    item.VideoChoice = &choice;
    item.VideoEncoder = choice.Codec;
    item.OutFrameSize = choice.Size;
    item.OutAspect = choice.CurrentAspect;
    item.OutVideoBitrate = choice.Bitrate;
    item.OutVideoQuality.clear();  // the scales of choices differ
    item.OutFrameRate = choice.FrameRate;
    item.OutZoom = choice.Zoom;
}

void UseAudioChoice(TMediaInfo& item, const TAudioCodec& choice) {
    item.AudioChoice = &choice;
    item.AudioEncoder = choice.Codec;
    item.OutAudioBitrate = choice.Bitrate;
    item.OutSampleRate = choice.SampleRate;
    item.OutChannels = choice.Channels;
}

int VolumeFromText(const std::string& text) {
    std::string number = text;
    // Percent signs go wherever they stand. No range is enforced: -5% gives -5, while an empty or
    // overflowing number falls back to 100.
    std::erase(number, '%');
    return WholeNumber(number).value_or(100);
}

std::string ProfileSummary(const TProfile& profile) {
    return ShownName(profile) + "\r\n" + std::string(31, '-') + "\r\n" + ShownDescription(profile);
}

std::string CutToUnits(const std::string& text, int units) {
    size_t end = 0;
    int used = 0;
    while (end < text.size()) {
        const size_t length = CharacterLength(static_cast<unsigned char>(text[end]));
        const int width = length == 1 ? 1 : 2;
        // Both tests come before anything is counted, so a character is taken whole or not at all.
        // With 4 units, "abcé" is cut to "abc", since 3 + 2 exceeds 4; a character left incomplete
        // at the end of the text is dropped too.
        if (used + width > units || end + length > text.size()) break;
        used += width;
        end += length;
    }
    return text.substr(0, end);
}
