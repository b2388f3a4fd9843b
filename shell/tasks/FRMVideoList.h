#pragma once
// The task list in the left column of the main window: one row per source file, the
// selection and the current item, and the conversion of the selected rows with their progress
// shown on the rows.

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConversionBatch.h"
#include "FFEncode.h"
#include "TaskSelection.h"
#include "shell/kit/ViewPorts.h"
#include "shell/tasks/FRMVideoItem.h"
#include "shell/tasks/FileProber.h"
#include "shell/tasks/FolderScanner.h"
#include "shell/tasks/QueueStore.h"
#include "shell/tasks/WatermarkPainter.h"

class QHeaderView;
class QLabel;
class QScrollArea;
struct TShellContext;

class TVideoListFrm : public QFrame, public TTaskListPort {
    Q_OBJECT
  public:
    // Registers profile slot 1 of the hub and enters itself as the context's task list; loads
    // the encoder's media libraries when they are not loaded yet.
    TVideoListFrm(QWidget* parent, TShellContext& context);
    ~TVideoListFrm() override;

    // Files are probed one after another while the window stays responsive; the names of
    // one call appear in reverse order. A folder adds its media files, found beside the main
    // thread, sorted by name from the top.
    void AddFiles(const std::vector<std::string>& names) override;
    // True while added files are still being searched for or probed.
    bool Adding() const;
    // Keeps the rows in `folder` from now on, and brings back the rows kept there before.
    void KeepQueue(const QString& folder);
    void RemoveSelected() override;
    void ClearList() override;
    void SelectAll() override;
    void UnselectAll() override;
    void StartConversion() override;
    void PauseResume(TPauseResume what) override;
    void StopConversion() override;
    void UpdateEffectButton(bool hasEffects) override;
    void RefreshSizes() override;
    std::vector<TMediaInfo*> SelectedItems() override;
    void RefreshTrackSummaries() override;
    bool Converting() const override { return converting_; }

    // What the rows ask for.
    void RemoveRow(TVideoItemFrm* row);
    void MoveUp(TVideoItemFrm* row);
    void MoveDown(TVideoItemFrm* row);
    // A mouse button went down on a row; true when the row is selected afterwards.
    bool Select(TVideoItemFrm* row, Qt::KeyboardModifiers modifiers);
    // Profile slot 1: the profile goes to the row that opened the chooser, else to every
    // selected row up to the first one converting.
    void ApplyProfileToSelection(const TProfile* profile);

    // The rows in list order.
    const std::vector<TVideoItemFrm*>& Rows() const { return rows_; }
    const TTaskSelection& Selection() const { return selection_; }
    TFFEncoder& Encoder() { return encoder_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Creation and layout
    void CreateControls();
    void LoadArtwork();
    void ConnectRow(TVideoItemFrm* row);
    void LayOutFrom(int position);
    void ApplyColumnRule();
    void ShowAddProgress();

    // Adding (FRMVideoListAdd.cpp)
    void ProbeFiles(const std::vector<std::string>& names);
    void AddProbed(TProbedFile& file);
    void FinishAdding();
    void TellRefused();

    // Selection and rows
    std::vector<std::string> Keys() const;
    TVideoItemFrm* RowOf(const std::string& key) const;
    TVideoItemFrm* RowOf(const TMediaInfo* item) const;
    int PositionOf(const TVideoItemFrm* row) const;
    void ClearSelection();
    // The current item stays a selected row or becomes none, so that the panels and the
    // profile box never show a row that left the selection.
    void FollowSelection();
    // Highlights the selected rows and hands the selection to the hub.
    void RefreshHighlights();
    void SetCurrentRow(TVideoItemFrm* row);
    bool Removable(const TVideoItemFrm* row) const;
    void FreeRow(TVideoItemFrm* row);
    void Swap(int upper);

    // Conversion (FRMVideoListConvert.cpp)
    void ConnectEncoder();
    // Queues the row's conversion; the reason when it cannot be, else empty.
    std::string QueueTask(TVideoItemFrm* row);
    void OnProgress(const TProgressInfo& info);
    void OnTerminate(const TTerminateInfo& info);
    void OnAllTasksEnded();
    void OnVideoOutputHook(THookInfo& hook);
    int64_t ConvertingTime() const;

    TShellContext& context_;
    TRowArtwork artwork_;
    TColumnWidths columns_;
    QHeaderView* shdrcntrlHeader_ = nullptr;
    QScrollArea* scrlbxVLContent_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* imgGuideInfo_ = nullptr;
    QLabel* imgIdxpic_ = nullptr;
    QLabel* lblAddProgress_ = nullptr;

    int laidOutWidth_ = -1;  // the rows' width when they were last laid out
    std::vector<TVideoItemFrm*> rows_;
    TTaskSelection selection_;
    std::unique_ptr<TFolderScanner> scanner_;
    std::unique_ptr<TFileProber> prober_;
    int addTotal_ = 0, addDone_ = 0, addAccepted_ = 0;
    // What the files refused so far said; told in one message once adding is done.
    std::vector<std::string> refused_;
    std::unique_ptr<TQueueStore> queue_;  // none: the rows are not kept
    // The rows' size measures at constant quality. Ended with the list, before the rows (its
    // children), which therefore never reach it from their ends.
    TSizeSamplingQueue samplers_;

    // The conversion. The watermarks are made before the start and read by the workers
    // until every task has ended; nothing else of the list is touched off the main thread.
    std::vector<std::unique_ptr<TWatermarkPainter>> watermarks_;
    std::map<int, QPointer<TVideoItemFrm>> taskMap_;
    bool converting_ = false;
    TConversionBatch batch_{encoder_};
    QElapsedTimer runClock_;
    int64_t pausedTime_ = 0;
    QElapsedTimer pauseClock_;
    TFFEncoder encoder_;  // last member: its end waits for events that reach the ones above
};
