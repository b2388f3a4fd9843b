#pragma once
// What the main window and the views ask of each other, each implemented by the view named.

#include <string>
#include <vector>

struct TMediaInfo;

enum class TPauseResume { Pause, Resume };

// The task list (TVideoListFrm).
class TTaskListPort {
  public:
    virtual ~TTaskListPort() = default;
    // Files and folders; a folder adds the media files below it.
    virtual void AddFiles(const std::vector<std::string>& names) = 0;
    virtual void RemoveSelected() = 0;
    virtual void ClearList() = 0;
    virtual void SelectAll() = 0;
    virtual void UnselectAll() = 0;
    virtual void StartConversion() = 0;
    virtual void PauseResume(TPauseResume what) = 0;
    virtual void StopConversion() = 0;
    virtual void UpdateEffectButton(bool hasEffects) = 0;
    // After a change of bitrate or size in a parameter panel.
    virtual void RefreshSizes() = 0;
    // The selected rows' items, in selection order.
    virtual std::vector<TMediaInfo*> SelectedItems() = 0;
    // After a change of the rows' track choices.
    virtual void RefreshTrackSummaries() = 0;
    virtual bool Converting() const = 0;
};

// The quick parameter panel (TQuickParamsFrm).
class TQuickParamsPort {
  public:
    virtual ~TQuickParamsPort() = default;
    virtual void ResetControlsState(bool keep, bool enabled) = 0;
    // Shows the current item again, after the detailed panel changed it.
    virtual void FillControlData() = 0;
};

// The detailed parameter panel (TAllParamsFrm).
class TAllParamsPort {
  public:
    virtual ~TAllParamsPort() = default;
    virtual void ResetSections(bool clear, bool enabled) = 0;
    // Shows the current item's video or audio values again, after the quick panel changed them.
    virtual void RefreshVideoSection() = 0;
    virtual void RefreshAudioSection() = 0;
    // Shows or hides the window's column that holds the panel.
    virtual void ShowColumn(bool shown) = 0;
};

// The preview controls (TPlayControlFrm).
class TPreviewPort {
  public:
    virtual ~TPreviewPort() = default;
    // false releases the player.
    virtual void SetPreviewActive(bool active) = 0;
    // Plays the current item, or pauses and resumes what plays; nothing without a file.
    virtual void PlayPause() = 0;
};

// The media information window (TItemDetailFM).
class TMediaInfoPort {
  public:
    virtual ~TMediaInfoPort() = default;
    virtual void ShowInfo(const std::string& text) = 0;
};
