#pragma once
// The rules by which the parameter panels read and write an item's conversion settings: list
// positions, the quality lists, choosing another codec choice and the volume text.

#include <optional>
#include <string>

#include "MediaInfo.h"

// The quality entries, in list order.
enum TQuality { kQualityHigh = 0, kQualityNormal = 1, kQualityLow = 2, kQualityCustom = 3 };

// Position of the first entry equal to text, letter case ignored; -1 when absent or no list.
int IndexOfText(const TOptionalList& list, const std::string& text);
// The entry of values at the position of text in items; nothing when either is missing.
std::optional<std::string> ValueOfItem(const TOptionalList& items, const TOptionalList& values,
                                       const std::string& text);

// The quality entry that shows a bitrate of a codec choice with this bitrate list and own
// bitrate; -1 (nothing) without a list.
int QualityIndex(const TOptionalList& bitrates, const std::string& value,
                 const std::string& choiceBitrate);
// The bitrate a quality entry writes; nothing leaves the item's value as it is.
std::optional<std::string> QualityBitrate(const TOptionalList& bitrates, int quality);

// A user's pick in the item's lists: the value at the position of the chosen text. Without the
// codec choice, its list or the entry, the item stays as it is.
void ChooseFrameSize(TMediaInfo& item, const std::string& text);
void ChooseAspect(TMediaInfo& item, const std::string& text);
void ChooseFrameRate(TMediaInfo& item, const std::string& text);
void ChooseZoom(TMediaInfo& item, const std::string& text);
void ChooseChannels(TMediaInfo& item, const std::string& text);
// A quality entry picked for the item's video or audio choice (QualityBitrate's value).
void ChooseVideoQuality(TMediaInfo& item, int quality);
void ChooseAudioQuality(TMediaInfo& item, int quality);
// Whether the item's video quality is 高, its choice's highest bitrate, however it was picked
// (either panel or the command line): its encoder then puts quality before speed.
bool AsksForQuality(const TMediaInfo& item);

// The choice of the profile named exactly so, or nullptr.
const TVideoCodec* FindVideoChoice(const TProfile& profile, const std::string& name);
const TAudioCodec* FindAudioChoice(const TProfile& profile, const std::string& name);
// Makes the choice the item's own, with the choice's values.
void UseVideoChoice(TMediaInfo& item, const TVideoCodec& choice);
void UseAudioChoice(TMediaInfo& item, const TAudioCodec& choice);

// "300%" gives 300; a text that is no whole number without its "%" signs gives 100.
int VolumeFromText(const std::string& text);

// The profile's title, a rule of hyphens and its description, CR LF between them, in the
// user's language.
std::string ProfileSummary(const TProfile& profile);
// The longest start of a UTF-8 text that fits in units, a character beyond ASCII counting two
// (as in a double-byte code page), cut only between characters.
std::string CutToUnits(const std::string& text, int units);
