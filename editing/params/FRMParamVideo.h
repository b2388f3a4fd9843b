#pragma once
// The video section of the detailed panel: codec choice, frame size, bitrate, frame rate,
// zoom mode and aspect of the current item, and beside the bitrate its constant quality or the
// size the output is to fit into.

#include "editing/params/StripedFrame.h"

struct TShellContext;

class TParamVideoFrm : public TStripedFrame {
    Q_OBJECT
  public:
    TParamVideoFrm(QWidget* parent, TShellContext& context);

    void FillVideoSection();
    // The five value lists from the item's video choice.
    void FillVideoSubItems();
    void ResetVideoSection(bool clear, bool enabled);

  private:
    void cbbVCdecChange(const std::string& text);
    void cbbFrmSizeChange(const std::string& text);
    void cbbBitrateChange(const std::string& text);
    void cbbFRateChange(const std::string& text);
    void cbbZoomChange(const std::string& text);
    void cbbScreenChange(const std::string& text);
    void AddRateRows();
    // The constant-quality and target-size lists from the item.
    void ShowRateRows();

    TShellContext& context_;
    QComboBox* cbbVCdec;
    QComboBox* cbbFrmSize;
    QComboBox* cbbBitrate;
    QComboBox* cbbFRate;
    QComboBox* cbbZoom;
    QComboBox* cbbScreen;
    QComboBox* cbbVConstQuality;
    QComboBox* cbbTargetSize;
};
