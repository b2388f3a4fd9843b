#pragma once
// The quick parameter panel: the current item's profile with four coarse choices, display
// aspect, frame size, video quality and audio quality, and the encoder's constant quality
// beside the bitrate, each written into the item at once.

#include <QFrame>

#include "shell/kit/ViewPorts.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
struct TShellContext;
struct TMediaInfo;
struct TProfile;

class TQuickParamsFrm : public QFrame, public TQuickParamsPort {
    Q_OBJECT
  public:
    TQuickParamsFrm(QWidget* parent, TShellContext& context);
    ~TQuickParamsFrm() override;

    void ResetControlsState(bool keep, bool enabled) override;
    void FillControlData() override;

    void OnProfileChanged(const TProfile* profile);
    void OnItemChanged(TMediaInfo* item);

  private:
    void BuildControls();
    // How the selected items stand against the current one, under the lists.
    void ShowSelectionNote();
    void cbbScreenChange(const std::string& text);
    void cbbFrmSizeChange(const std::string& text);
    void cbbVQualityChange(int index);
    void cbbAQualityChange(int index);
    void cbbVConstQualityChange(int index);

    TShellContext& context_;
    QPlainTextEdit* mmoProDescrip;
    QComboBox* cbbScreen;
    QComboBox* cbbFrmSize;
    QComboBox* cbbVQuality;
    QComboBox* cbbAQuality;
    QComboBox* cbbVConstQuality;  // the encoder's constant-quality scale
    QToolButton* btnAllParams;
    QLabel* lblSelectionNote;
};
