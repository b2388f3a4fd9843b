#pragma once
// The detailed parameter panel "详细转换参数设置": four collapsible sections (general, video,
// audio, tags) through which the user sets every conversion value of the current item.

#include <QFrame>

#include "shell/kit/ViewPorts.h"

class QLabel;
class TSectionBar;
class TParamCommonFrm;
class TParamVideoFrm;
class TParamAudioFrm;
class TParamMetadataFrm;
struct TShellContext;
struct TMediaInfo;
struct TProfile;

class TAllParamsFrm : public QFrame, public TAllParamsPort {
    Q_OBJECT
  public:
    TAllParamsFrm(QWidget* parent, TShellContext& context);
    ~TAllParamsFrm() override;

    void ShowMetadataSection();
    void ResetSections(bool clear, bool enabled) override;
    void FillSections();
    void RefreshVideoSection() override;
    void RefreshAudioSection() override;
    void ShowColumn(bool shown) override;

    void OnProfileChanged(const TProfile* profile);
    void OnItemChanged(TMediaInfo* item);

  private:
    void BuildSections();
    // How the selected items stand against the current one, in the footer.
    void ShowSelectionNote();

    TShellContext& context_;
    TSectionBar* sfrmbrParams;
    TParamCommonFrm* commonFrame_;
    TParamVideoFrm* videoFrame_;
    TParamAudioFrm* audioFrame_;
    TParamMetadataFrm* metadataFrame_;
    QLabel* lblSelectionNote;
    // How far showing the column moved the window left; hiding it moves it back.
    int movedLeft_ = 0;
};
