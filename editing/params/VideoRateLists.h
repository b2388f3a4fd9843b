#pragma once
// The lists with which both parameter panels choose how the video's size is set, beside its
// bitrate: the encoder's constant-quality scale, and a size the whole output has to fit into.

class QComboBox;
class QWidget;
struct TMediaInfo;

// "按码率" and the choice's constant-quality values ("CRF 23"), the item's selected; empty for
// a choice without the scale.
void ShowQualityScale(QComboBox* list, const TMediaInfo* item);
// The entry at `index` becomes the item's: a value, or back to the bitrate.
void ChooseQualityScaleEntry(TMediaInfo& item, const QComboBox* list, int index);

// "不限" and the sizes offered, the item's selected.
void ShowTargetSizes(QComboBox* list, const TMediaInfo* item);
// The size at `index` becomes the item's target; one that cannot be reached at a watchable
// quality is refused with a message at once, and the item keeps the size it had.
void ChooseTargetSizeEntry(TMediaInfo& item, QComboBox* list, int index, QWidget* owner);
