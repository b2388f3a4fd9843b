#include "editing/params/FRMParamVideo.h"

#include <QCoreApplication>

#include "ParamChoices.h"
#include "PfDataAdapter.h"
#include "VideoRate.h"
#include "editing/params/PanelRefresh.h"
#include "editing/params/ParamControls.h"
#include "editing/params/SelectionEdit.h"
#include "editing/params/VideoRateLists.h"
#include "shell/kit/ShellContext.h"

TParamVideoFrm::TParamVideoFrm(QWidget* parent, TShellContext& context)
    : TStripedFrame(parent, "ParamVideoFrm", QSize(216, 226)), context_(context) {
    cbbVCdec = AddRow("lblVCdec", QCoreApplication::translate("Window", "视频编码器:"), "cbbVCdec");
    cbbFrmSize =
        AddRow("lblFrmSize", QCoreApplication::translate("Window", "视频分辨率:"), "cbbFrmSize");
    cbbBitrate =
        AddRow("lblBitrate", QCoreApplication::translate("Window", "比特率:"), "cbbBitrate");
    cbbFRate = AddRow("lblFRate", QCoreApplication::translate("Window", "帧率:"), "cbbFRate");
    cbbZoom = AddRow("lblZoom", QCoreApplication::translate("Window", "缩放模式:"), "cbbZoom");
    cbbScreen = AddRow("lblScreen", QCoreApplication::translate("Window", "宽高比:"), "cbbScreen");
    AddRateRows();
    auto on = [this](QComboBox* list, void (TParamVideoFrm::*handler)(const std::string&)) {
        OnChosen(list, this, [this, handler](const std::string& text) { (this->*handler)(text); });
    };
    on(cbbVCdec, &TParamVideoFrm::cbbVCdecChange);
    on(cbbFrmSize, &TParamVideoFrm::cbbFrmSizeChange);
    on(cbbBitrate, &TParamVideoFrm::cbbBitrateChange);
    on(cbbFRate, &TParamVideoFrm::cbbFRateChange);
    on(cbbZoom, &TParamVideoFrm::cbbZoomChange);
    on(cbbScreen, &TParamVideoFrm::cbbScreenChange);
}

// Expects ResetVideoSection to have set the enabled state already, and overrides it for a profile
// without video codecs.
void TParamVideoFrm::FillVideoSection() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    if (!item || !item->Profile) return;
    const TProfile& profile = *item->Profile;
    if (profile.VideoCodecs.empty()) {
        // With no codec to choose from, all six lists are emptied and locked, whatever the caller
        // enabled before.
        ResetVideoSection(true, false);
        return;
    }
    TStringList names;
    for (const auto& choice : profile.VideoCodecs) names.push_back(choice->Name);
    SetEntries(cbbVCdec, names);
    // The item's own choice, whose values the lists below show and the conversion uses.
    const std::string& chosen =
        item->VideoChoice ? item->VideoChoice->Name : profile.DefaultVideoCodec;
    // A name that the profile does not list gives index -1 and so selects nothing.
    cbbVCdec->setCurrentIndex(cbbVCdec->findText(QString::fromStdString(chosen),
                                                 Qt::MatchExactly | Qt::MatchCaseSensitive));
    FillVideoSubItems();
}

void TParamVideoFrm::FillVideoSubItems() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    const TVideoCodec* video = item ? item->VideoChoice : nullptr;
    if (!video) {
        for (QComboBox* list : {cbbFrmSize, cbbScreen, cbbBitrate, cbbFRate, cbbZoom,
                                cbbVConstQuality, cbbTargetSize})
            list->clear();
        return;
    }
    ShowEntries(cbbFrmSize, video->SizeItems, IndexOfText(video->SizeValues, item->OutFrameSize));
    ShowEntries(cbbScreen, video->AspectItems,
                item->OutAspect.empty() ? 0 : IndexOfText(video->AspectValues, item->OutAspect));
    ShowEntries(cbbBitrate, video->BitrateItems,
                IndexOfText(video->BitrateItems, item->OutVideoBitrate));
    ShowEntries(cbbFRate, video->FrameRateItems,
                IndexOfText(video->FrameRateValues, item->OutFrameRate));
    ShowEntries(cbbZoom, video->ZoomItems, IndexOfText(video->ZoomValues, item->OutZoom));
    ShowRateRows();
}

void TParamVideoFrm::ResetVideoSection(bool clear, bool enabled) {
    for (QComboBox* list : {cbbVCdec, cbbFrmSize, cbbBitrate, cbbFRate, cbbZoom, cbbScreen,
                            cbbVConstQuality, cbbTargetSize}) {
        if (clear) list->clear();
        list->setEnabled(enabled);
    }
}

void TParamVideoFrm::cbbVCdecChange(const std::string& text) {
    TMediaInfo* item = context_.Hub.CurrentItem();
    const TVideoCodec* choice =
        item && item->Profile ? FindVideoChoice(*item->Profile, text) : nullptr;
    if (!choice) return;
    EditSelected(context_, [choice](TMediaInfo& edited) { UseVideoChoice(edited, *choice); });
    FillVideoSubItems();
    RefreshQuickPanel(context_);
    RefreshTaskSizes(context_);
}

void TParamVideoFrm::cbbFrmSizeChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseFrameSize(item, text); });
    RefreshQuickPanel(context_);
    RefreshTaskSizes(context_);
}

void TParamVideoFrm::cbbBitrateChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) {
        item.OutVideoBitrate = text;
        ChooseVideoBitrateMode(item);
    });
    ShowRateRows();
    RefreshQuickPanel(context_);
    RefreshTaskSizes(context_);
}

void TParamVideoFrm::cbbFRateChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseFrameRate(item, text); });
}

void TParamVideoFrm::cbbZoomChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseZoom(item, text); });
}

void TParamVideoFrm::cbbScreenChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseAspect(item, text); });
    RefreshQuickPanel(context_);
}

void TParamVideoFrm::AddRateRows() {
    cbbVConstQuality = AddRow(
        "lblVConstQuality", QCoreApplication::translate("Window", "恒定质量:"), "cbbVConstQuality");
    cbbTargetSize = AddRow("lblTargetSize", QCoreApplication::translate("Window", "目标大小:"),
                           "cbbTargetSize");
    connect(cbbVConstQuality, &QComboBox::activated, this, [this](int index) {
        EditSelected(context_, [&](TMediaInfo& item) {
            ChooseQualityScaleEntry(item, cbbVConstQuality, index);
        });
        ShowRateRows();
        RefreshQuickPanel(context_);
        RefreshTaskSizes(context_);
    });
    connect(cbbTargetSize, &QComboBox::activated, this, [this](int index) {
        if (TMediaInfo* item = context_.Hub.CurrentItem())
            ChooseTargetSizeEntry(*item, cbbTargetSize, index, this);
        ShowRateRows();
        RefreshQuickPanel(context_);
        RefreshTaskSizes(context_);
    });
}

void TParamVideoFrm::ShowRateRows() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    ShowQualityScale(cbbVConstQuality, item);
    ShowTargetSizes(cbbTargetSize, item);
}
