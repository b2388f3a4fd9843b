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

    // Lists the item's tracks of this table's kind with their choices; none for no item. The
    // item shown already keeps its lines, which show its choices and notes again.
    void Show(const TMediaInfo* item);
    void SetOnChanged(TChanged handler) { onChanged_ = std::move(handler); }

  private:
    QWidget* ChoiceCell(const TSourceTrack& track);
    void AddLine(const TSourceTrack& track);
    void ShowChoice(int line, const TMediaInfo& item);

    TTrackKind kind_;
    TChanged onChanged_;
    const TMediaInfo* shown_ = nullptr;
    std::vector<TSourceTrack> tracks_;  // as listed, for the handlers
};
