#pragma once
// The track list: the audio and subtitle tracks of the current row, each kept, dropped or
// (one subtitle track) burned into the picture, and whether chapters go along. A choice is
// made for the current row and every selected row whose source has the same tracks. It
// follows the current item (item slot 4) and the profile (profile slot 4), whose container
// decides what can be held.

#include <QWidget>

#include "MediaInfo.h"
#include "TrackUse.h"

class QCheckBox;
class QLabel;
class TTrackTable;
struct TShellContext;

class TTrackListForm : public QWidget {
    Q_OBJECT
  public:
    TTrackListForm(QWidget* owner, TShellContext& context);
    ~TTrackListForm() override;

    // Shows the item's tracks; none (no item, or one converting) disables everything.
    void ShowItem(TMediaInfo* item);

  private:
    void Build();
    void Refresh();
    // Makes a change on the current row and passes it to the rows like it.
    void Change(const std::function<void(TMediaInfo&)>& change);
    std::vector<TMediaInfo*> RowsLikeCurrent() const;

    TShellContext& context_;
    TMediaInfo* item_ = nullptr;
    QLabel* lblTrackSource_ = nullptr;
    TTrackTable* lstAudioTracks_ = nullptr;
    TTrackTable* lstSubtitleTracks_ = nullptr;
    QCheckBox* chkForcedOnly_ = nullptr;
    QCheckBox* chkKeepChapters_ = nullptr;
    QLabel* lblTrackSummary_ = nullptr;
};
