#pragma once
// The audio section of the detailed panel: codec choice, sample rate, bitrate, channels,
// volume and loudness of the current item.

#include "editing/params/StripedFrame.h"

struct TMediaInfo;
struct TShellContext;

class TParamAudioFrm : public TStripedFrame {
    Q_OBJECT
  public:
    TParamAudioFrm(QWidget* parent, TShellContext& context);

    void FillAudioSection();
    // The three value lists from the item's audio choice and its loudness; the volume keeps
    // the last choice.
    void FillAudioSubItemData();
    void ResetAudioSection(bool clear, bool enabled);

  private:
    void cbbACdcChange(const std::string& text);
    void cbbSRateChange(const std::string& text);
    void cbbABitrateChange(const std::string& text);
    void cbbAChanelChange(const std::string& text);
    void cbbVolumnChange(const std::string& text);
    void cbbLoudnessChange(const std::string& value);
    // The loudness choices with the item's own target among them, that one selected.
    void ShowLoudness(double target);
    // The loudness list of the item's audio choice: disabled, with the reason as its tip, for
    // one that copies the sound.
    void ShowLoudnessUse(const TMediaInfo& item);

    TShellContext& context_;
    QComboBox* cbbACdc;
    QComboBox* cbbSRate;
    QComboBox* cbbABitrate;
    QComboBox* cbbAChanel;
    QComboBox* cbbVolumn;
    QComboBox* cbbLoudness;
};
