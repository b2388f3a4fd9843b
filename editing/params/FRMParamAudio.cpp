#include "editing/params/FRMParamAudio.h"

#include <QCoreApplication>

#include "LoudnessChoice.h"
#include "ParamChoices.h"
#include "PfDataAdapter.h"
#include "editing/params/PanelRefresh.h"
#include "editing/params/ParamControls.h"
#include "editing/params/SelectionEdit.h"
#include "shell/kit/ShellContext.h"

namespace {

// Each entry must be a plain number followed by a percent sign, because FillAudioSection builds
// that text from VolumePercent to find it: 150 gives "150%", index 4. A percentage that is not
// listed, such as 120, leaves nothing selected.
const TStringList kVolumes = {"0%", "20%", "50%", "100%", "150%", "200%", "300%"};
constexpr char kFullVolume[] = "100%";

}  // namespace

TParamAudioFrm::TParamAudioFrm(QWidget* parent, TShellContext& context)
    : TStripedFrame(parent, "ParamAudioFrm", QSize(216, 168)), context_(context) {
    cbbACdc = AddRow("lblACdc", QCoreApplication::translate("Window", "音频编码器:"), "cbbACdc");
    cbbSRate = AddRow("lblSRate", QCoreApplication::translate("Window", "采样率:"), "cbbSRate");
    cbbABitrate =
        AddRow("lblABitrate", QCoreApplication::translate("Window", "码率:"), "cbbABitrate");
    cbbAChanel = AddRow("lblAChanel", QCoreApplication::translate("Window", "声道:"), "cbbAChanel");
    cbbVolumn = AddRow("lblVolumn", QCoreApplication::translate("Window", "音量:"), "cbbVolumn");
    SetEntries(cbbVolumn, kVolumes);
    cbbVolumn->setCurrentText(kFullVolume);
    cbbLoudness =
        AddRow("lblLoudness", QCoreApplication::translate("Window", "响度:"), "cbbLoudness");
    ShowLoudness(0);
    auto on = [this](QComboBox* list, void (TParamAudioFrm::*handler)(const std::string&)) {
        OnChosen(list, this, [this, handler](const std::string& text) { (this->*handler)(text); });
    };
    on(cbbACdc, &TParamAudioFrm::cbbACdcChange);
    on(cbbSRate, &TParamAudioFrm::cbbSRateChange);
    on(cbbABitrate, &TParamAudioFrm::cbbABitrateChange);
    on(cbbAChanel, &TParamAudioFrm::cbbAChanelChange);
    on(cbbVolumn, &TParamAudioFrm::cbbVolumnChange);
    on(cbbLoudness, &TParamAudioFrm::cbbLoudnessChange);
}

void TParamAudioFrm::ShowLoudness(double target) {
    cbbLoudness->setToolTip(
        QCoreApplication::translate("Window", "测量整个声音后统一到目标响度 (EBU R128)"));
    cbbLoudness->clear();
    for (const double choice : LoudnessChoices(target)) {
        const QString caption =
            choice == 0 ? QCoreApplication::translate("Window", "原样")
            : choice == kPhoneLoudness
                ? QCoreApplication::translate("Window", "手机 (%1 LUFS)").arg(choice)
            : choice == kTvLoudness
                ? QCoreApplication::translate("Window", "电视 (%1 LUFS)").arg(choice)
                : QString("%1 LUFS").arg(choice);
        cbbLoudness->addItem(caption, choice == 0 ? QString("off") : QString::number(choice));
        if (choice == target) cbbLoudness->setCurrentIndex(cbbLoudness->count() - 1);
    }
}

// Without an item or a profile the lists stay as they are; emptying them is left to
// ResetAudioSection.
void TParamAudioFrm::FillAudioSection() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    if (!item || !item->Profile) return;
    const TProfile& profile = *item->Profile;
    TStringList names;
    for (const auto& choice : profile.AudioCodecs) names.push_back(choice->Name);
    SetEntries(cbbACdc, names);
    // The item's own choice and volume: what its conversion uses.
    const std::string& chosen =
        item->AudioChoice ? item->AudioChoice->Name : profile.DefaultAudioCodec;
    // A name missing from the profile gives index -1, which selects nothing.
    cbbACdc->setCurrentIndex(cbbACdc->findText(QString::fromStdString(chosen),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
    cbbVolumn->setCurrentIndex(cbbVolumn->findText(QString::number(item->VolumePercent) + "%"));
    FillAudioSubItemData();
}

void TParamAudioFrm::ShowLoudnessUse(const TMediaInfo& item) {
    const std::string copied = LoudnessCopyText(item);
    if (copied.empty()) {
        cbbLoudness->setEnabled(cbbACdc->isEnabled());
        ShowLoudness(item.LoudnessTarget);
        return;
    }
    // A copied sound keeps its loudness: the list says so instead of taking a choice.
    cbbLoudness->setEnabled(false);
    cbbLoudness->setToolTip(QString::fromStdString(copied));
}

void TParamAudioFrm::FillAudioSubItemData() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    const TAudioCodec* audio = item ? item->AudioChoice : nullptr;
    if (item) ShowLoudnessUse(*item);
    if (!audio) {
        for (QComboBox* list : {cbbSRate, cbbABitrate, cbbAChanel}) list->clear();
        return;
    }
    ShowEntries(cbbSRate, audio->SampleRateItems,
                IndexOfText(audio->SampleRateItems, item->OutSampleRate));
    ShowEntries(cbbABitrate, audio->BitrateItems,
                IndexOfText(audio->BitrateItems, item->OutAudioBitrate));
    ShowEntries(cbbAChanel, audio->ChannelItems,
                IndexOfText(audio->ChannelValues, item->OutChannels));
}

void TParamAudioFrm::ResetAudioSection(bool clear, bool enabled) {
    if (clear) {
        for (QComboBox* list : {cbbACdc, cbbSRate, cbbABitrate, cbbAChanel}) list->clear();
        cbbVolumn->setCurrentText(kFullVolume);
        ShowLoudness(0);
    }
    for (QComboBox* list : {cbbACdc, cbbSRate, cbbABitrate, cbbAChanel, cbbVolumn, cbbLoudness})
        list->setEnabled(enabled);
}

void TParamAudioFrm::cbbACdcChange(const std::string& text) {
    TMediaInfo* item = context_.Hub.CurrentItem();
    const TAudioCodec* choice =
        item && item->Profile ? FindAudioChoice(*item->Profile, text) : nullptr;
    if (!choice) return;
    EditSelected(context_, [choice](TMediaInfo& edited) { UseAudioChoice(edited, *choice); });
    FillAudioSubItemData();
    RefreshQuickPanel(context_);
    RefreshTaskSizes(context_);
}

void TParamAudioFrm::cbbSRateChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { item.OutSampleRate = text; });
}

void TParamAudioFrm::cbbABitrateChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { item.OutAudioBitrate = text; });
    RefreshQuickPanel(context_);
    RefreshTaskSizes(context_);
}

void TParamAudioFrm::cbbAChanelChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseChannels(item, text); });
}

void TParamAudioFrm::cbbVolumnChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { item.VolumePercent = VolumeFromText(text); });
}

void TParamAudioFrm::cbbLoudnessChange(const std::string& value) {
    const double target = LoudnessFromWord(value).value_or(0);
    EditSelected(context_, [target](TMediaInfo& item) { item.LoudnessTarget = target; });
}
