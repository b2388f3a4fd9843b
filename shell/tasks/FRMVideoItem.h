#pragma once
// One row of the task list: shows one source file with its chosen profile, estimated output
// size and conversion status, and owns the file's TMediaInfo.

#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <cstdint>
#include <string>

#include "ConversionSettings.h"
#include "MediaInfo.h"
#include "SizeSamplingQueue.h"

class QLabel;
class QProgressBar;
class QToolButton;
struct TProbedFile;

// The pictures every row shows; loaded once by the list.
// What a row's status column shows of its task.
// Waiting: queued behind the conversions at once; Failed: ended without an output.
enum class TTaskStatus { Done, Converting, Paused, Resumed, Stopped, Stopping, Waiting, Failed };

struct TRowArtwork {
    QPixmap Profile;               // "Resource/mp4.png"
    QIcon EffectView, EffectEdit;  // the effect button's images 6 and 7
    QIcon MoveUp, MoveDown, Remove;
    QIcon ShowOutput;  // the converted file in its folder
};

// Widths of the list header's columns, which the row's cells follow.
struct TColumnWidths {
    int Preview = 108, Name = 160, Format = 60, Length = 80, Profile = 166, Size = 68, Status = 100;
};

class TVideoItemFrm : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kRowWidth = 730, kRowHeight = 52;
    static constexpr QSize kThumbnailSize{60, 39};

    // At constant quality the row asks `samplers` for its size; the list drops what the row
    // asked when it frees the row.
    TVideoItemFrm(const std::string& itemKey, const TRowArtwork& artwork,
                  TSizeSamplingQueue& samplers, QWidget* parent);

    const std::string& ItemKey() const { return info_.ItemKey; }
    TMediaInfo& MediaInfo() { return info_; }
    const TMediaInfo& MediaInfo() const { return info_; }
    int64_t SourceDuration() const { return sourceDuration_; }

    // Fills the source fields from what the probe found and shows its thumbnail.
    void AttachProbe(const TProbedFile& probe);
    // Copies the profile's default choices and shows the new size estimate.
    void ApplyProfile(const TProfile& profile);
    void UpdateSizeEstimate();
    // What the row's conversion writes of the source's tracks, under the file name.
    void ShowTrackSummary();
    // `percent` counts while converting.
    void ShowStatus(TTaskStatus status, int percent = 0);
    // The time still to go next to the percentage; negative hides it.
    void ShowRemainingTime(int64_t microseconds);
    // The gauge counts the sound measured for its loudness, before the conversion starts.
    void ShowLoudnessMeasure();
    // The file the conversion writes; once done, the row's folder button shows it selected in
    // the file manager.
    void SetOutputFile(const std::string& path);
    // A warning of the conversion: the row's mark shows, with every warning as its tip.
    void AddWarning(const std::string& text);
    void ClearWarnings();
    const QStringList& Warnings() const { return warnings_; }
    void SetHighlight(bool selected);
    bool Highlighted() const { return highlighted_; }
    // Image 6 "查看特效" when the item has effects, else image 7 "编辑特效".
    void ShowEffectButton(bool hasEffects);
    void SetColumnWidths(const TColumnWidths& widths);

    TInputOptions BuildInputOptions() const;
    TOutputOptions BuildOutputOptions(const std::string& outputFolder) const;

  signals:
    // A mouse button went down on the row; the list answers with SetHighlight.
    void SelectPressed(TVideoItemFrm* row, Qt::KeyboardModifiers modifiers);
    void RemoveClicked(TVideoItemFrm* row);
    void MoveUpClicked(TVideoItemFrm* row);
    void MoveDownClicked(TVideoItemFrm* row);
    // The profile icon was clicked; `chooserPos` is where the chooser opens, on screen.
    void ProfileClicked(TVideoItemFrm* row, QPoint chooserPos);
    void ThumbnailClicked(TVideoItemFrm* row);
    void EffectClicked(TVideoItemFrm* row);
    void TracksClicked(TVideoItemFrm* row);
    void LogLine(const QString& line);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateControls(const TRowArtwork& artwork);
    void LayOut();
    void ShowHoverButtons(bool shown);
    // The size column's text; at constant quality the samples' measure follows.
    void ShowSize(const std::string& size);
    // Once converted, the size column shows what was written instead of the estimate.
    void ShowOutputSize();

    TMediaInfo info_;
    TItemChoices choices_;
    int64_t sourceDuration_ = -1;
    bool highlighted_ = false;
    TColumnWidths columns_;
    QIcon effectView_, effectEdit_;
    QString outputFile_;
    QStringList warnings_;
    TSizeSamplingQueue& samplers_;
    int sampleRound_ = 0;  // which measure the column waits for
    QString tracksHint_;

    QFrame* spnlVideoItem_ = nullptr;
    QToolButton* btnPopupEffect_ = nullptr;
    QFrame* spnlImgBorder_ = nullptr;
    QLabel* imgSlit_ = nullptr;
    QLabel* lblSourceName_ = nullptr;
    QProgressBar* sprgrsbrCvt_ = nullptr;
    QLabel* lblTracks_ = nullptr;  // in the gauge's place while nothing converts
    QLabel* lblExt_ = nullptr;
    QLabel* lblLength_ = nullptr;
    QLabel* imgProfile_ = nullptr;
    QLabel* lblProfileName_ = nullptr;
    QLabel* lblSize_C_ = nullptr;
    QLabel* lblStatu_ = nullptr;
    QToolButton* btnShowOutput_ = nullptr;
    QLabel* imgWarning_ = nullptr;
    QToolButton* btnUp_ = nullptr;
    QToolButton* btnDown_ = nullptr;
    QToolButton* btnDel_ = nullptr;
};
