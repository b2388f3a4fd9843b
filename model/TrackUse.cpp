#include "TrackUse.h"

#include <algorithm>
#include <tuple>

namespace {

std::vector<const TSourceTrack*> TracksOf(const TMediaInfo& item, TTrackKind kind) {
    std::vector<const TSourceTrack*> found;
    for (const TSourceTrack& track : item.Tracks)
        if (track.Kind == kind) found.push_back(&track);
    return found;
}

TTrackSelection& SelectionOf(TMediaInfo& item, TTrackKind kind) {
    return kind == TTrackKind::Audio ? item.AudioTracks : item.SubtitleTracks;
}

bool Selects(const TMediaInfo& item, const TSourceTrack& track) {
    const TTrackSelection& selection =
        track.Kind == TTrackKind::Audio ? item.AudioTracks : item.SubtitleTracks;
    switch (selection.Mode) {
        case TTrackSelection::All:
            return true;
        case TTrackSelection::None:
            return false;
        case TTrackSelection::First: {
            const auto all = TracksOf(item, track.Kind);
            return !all.empty() && all.front()->Index == track.Index;
        }
        case TTrackSelection::Listed:
            break;
    }
    return std::find(selection.Numbers.begin(), selection.Numbers.end(), track.Index) !=
           selection.Numbers.end();
}

// Keeps or leaves out one track; a selection of every track or of none says so by its mode.
void Select(TMediaInfo& item, const TSourceTrack& track, bool kept) {
    TTrackSelection listed{TTrackSelection::Listed, {}};
    const auto all = TracksOf(item, track.Kind);
    for (const TSourceTrack* other : all)
        if (other->Index == track.Index ? kept : Selects(item, *other))
            listed.Numbers.push_back(other->Index);
    TTrackSelection& selection = SelectionOf(item, track.Kind);
    if (listed.Numbers.size() == all.size())
        selection = {};
    else if (listed.Numbers.empty())
        selection = {TTrackSelection::None, {}};
    else
        selection = listed;
}

}  // namespace

int BurnedSubtitleStream(const TMediaInfo& item) {
    switch (item.BurnSubtitles.Mode) {
        case TSubtitleBurn::None:
            return -1;
        case TSubtitleBurn::OneTrack:
            return item.BurnSubtitles.Track;
        case TSubtitleBurn::ForcedTrack:
            break;
    }
    for (const TSourceTrack* track : TracksOf(item, TTrackKind::Subtitle))
        if (track->Forced) return track->Index;
    return -1;
}

TTrackUse TrackUseOf(const TMediaInfo& item, const TSourceTrack& track) {
    if (track.Kind == TTrackKind::Subtitle && BurnedSubtitleStream(item) == track.Index)
        return TTrackUse::Burn;
    return Selects(item, track) ? TTrackUse::Keep : TTrackUse::Drop;
}

void SetTrackUse(TMediaInfo& item, const TSourceTrack& track, TTrackUse use) {
    if (track.Kind != TTrackKind::Audio && track.Kind != TTrackKind::Subtitle) return;
    if (track.Kind == TTrackKind::Audio && use == TTrackUse::Burn) return;
    if (use == TTrackUse::Burn)
        item.BurnSubtitles = {TSubtitleBurn::OneTrack, track.Index};
    else if (TrackUseOf(item, track) == TTrackUse::Burn)
        item.BurnSubtitles = {};
    Select(item, track, use == TTrackUse::Keep);
}

void SetForcedOnlyBurn(TMediaInfo& item, bool forcedOnly) {
    const int before = BurnedSubtitleStream(item);
    item.BurnSubtitles =
        forcedOnly ? TSubtitleBurn{TSubtitleBurn::ForcedTrack, -1} : TSubtitleBurn{};
    const int after = BurnedSubtitleStream(item);
    for (const TSourceTrack& track : item.Tracks)
        if (track.Index == after && after != before) Select(item, track, false);
}

bool SameTrackLayout(const TMediaInfo& a, const TMediaInfo& b) {
    const auto shape = [](const TMediaInfo& item) {
        std::vector<std::tuple<int, TTrackKind, std::string>> tracks;
        for (const TSourceTrack& track : item.Tracks)
            if (track.Kind == TTrackKind::Audio || track.Kind == TTrackKind::Subtitle)
                tracks.emplace_back(track.Index, track.Kind, track.Codec);
        return tracks;
    };
    return shape(a) == shape(b);
}
