#include "SelectedItems.h"

#include <algorithm>
#include <tuple>

namespace {

auto PanelValues(const TMediaInfo& item) {
    return std::tie(item.OutputExt, item.VideoChoice, item.OutFrameSize, item.OutVideoBitrate,
                    item.OutAspect, item.OutFrameRate, item.OutZoom, item.AudioChoice,
                    item.OutVideoQuality, item.OutTargetSize, item.OutAudioBitrate,
                    item.OutSampleRate, item.OutChannels, item.VolumePercent, item.LoudnessTarget);
}

}  // namespace

std::vector<TMediaInfo*> ItemsEditedTogether(TMediaInfo* current,
                                             const std::vector<TMediaInfo*>& selected) {
    if (!current || !current->Profile || current->Converting) return {};
    std::vector<TMediaInfo*> items{current};
    for (TMediaInfo* item : selected)
        if (item != current && item->Profile == current->Profile && !item->Converting)
            items.push_back(item);
    return items;
}

bool SameParameters(const TMediaInfo& a, const TMediaInfo& b) {
    return PanelValues(a) == PanelValues(b);
}

TSelectionSpread SpreadOf(TMediaInfo* current, const std::vector<TMediaInfo*>& selected) {
    TSelectionSpread spread;
    const std::vector<TMediaInfo*> together = ItemsEditedTogether(current, selected);
    if (together.empty()) return spread;
    spread.EditedTogether = int(together.size());
    spread.LeftAlone = int(std::count_if(selected.begin(), selected.end(), [&](TMediaInfo* item) {
        return std::find(together.begin(), together.end(), item) == together.end();
    }));
    spread.ValuesDiffer = std::any_of(together.begin(), together.end(), [&](TMediaInfo* item) {
        return !SameParameters(*item, *current);
    });
    return spread;
}

TSelectionActions ActionsFor(const TMediaInfo* current, const std::vector<TMediaInfo*>& selected,
                             bool listConverting) {
    TSelectionActions actions;
    for (const TMediaInfo* item : selected) {
        if (item->Converting) continue;
        actions.Remove = true;
        if (item->Profile && !listConverting) actions.Convert = true;
    }
    actions.EditCurrent = current && !current->Converting;
    actions.Unselect = !selected.empty();
    return actions;
}
