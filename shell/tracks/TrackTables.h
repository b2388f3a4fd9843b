#pragma once
// The two tables of the track list: one line per audio track (kept or not) and per subtitle
// track (kept, dropped or burned in), each with what the output container cannot hold of it.
// A change of a line's choice is reported with the track it belongs to.

#include <QTableWidget>
#include <functional>

#include "MediaInfo.h"
#include "TrackUse.h"

class TTrackTable : public QTableWidget {
    Q_OBJECT
  public:
    using TChanged = std::function<void(const TSourceTrack& track, TTrackUse use)>;
    TTrackTable(TTrackKind kind, const char* name, QWidget* parent);

    // Lists the item's tracks of this table's kind with their choices; none for no item.
    void Show(const TMediaInfo* item);
    void SetOnChanged(TChanged handler) { onChanged_ = std::move(handler); }

  private:
    QWidget* ChoiceCell(const TMediaInfo& item, const TSourceTrack& track);
    void AddLine(const TMediaInfo& item, const TSourceTrack& track);

    TTrackKind kind_;
    TChanged onChanged_;
    std::vector<TSourceTrack> tracks_;  // as listed, for the handlers
};
