#include "editing/params/FRMQuickParams.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ParamChoices.h"
#include "PfDataAdapter.h"
#include "editing/params/PanelRefresh.h"
#include "editing/params/ParamControls.h"
#include "editing/params/SelectionEdit.h"
#include "editing/params/VideoRateLists.h"
#include "shell/kit/ShellContext.h"

namespace {

constexpr int kWidth = 236, kHeight = 350;
// QT_TRANSLATE_NOOP merely marks the text for translation; the lookup happens at each use, under
// the same "Window" context.
constexpr char kNoProfile[] = QT_TRANSLATE_NOOP("Window", "未选择方案");
// The position is the meaning: QualityIndex returns an index into this order, the handlers pass
// one on, and kQualityNormal has to point at the normal entry. Reordering the texts alone would
// select the wrong quality.
const char* const kQualities[] = {
    QT_TRANSLATE_NOOP("Window", "高(输出文件大)"), QT_TRANSLATE_NOOP("Window", "普通"),
    QT_TRANSLATE_NOOP("Window", "低(输出文件小)"), QT_TRANSLATE_NOOP("Window", "自定义")};

// Without a bitrate list nothing is selected; the four entries stay.
void ShowQuality(QComboBox* list, const TOptionalList& bitrates, const std::string& value,
                 const std::string& choiceBitrate) {
    // Setting the index from code does not emit activated, so showing a quality never runs the
    // quality handlers and leaves the item's bitrate alone.
    list->setCurrentIndex(QualityIndex(bitrates, value, choiceBitrate));
}

}  // namespace

TQuickParamsFrm::TQuickParamsFrm(QWidget* parent, TShellContext& context)
    : QFrame(parent), context_(context) {
    setObjectName("QuickParamsFrm");
    setFixedWidth(kWidth);
    setMinimumHeight(kHeight);
    BuildControls();
    ResetControlsState(false, false);
    context_.Ports.QuickParams = this;
    context_.Hub.RegisterItemSlot(TItemSlot::QuickParams,
                                  [this](TMediaInfo* item) { OnItemChanged(item); });
    context_.Hub.RegisterProfileSlot(TProfileSlot::QuickParams,
                                     [this](const TProfile* p) { OnProfileChanged(p); });
    context_.Hub.RegisterSelectionSlot(TItemSlot::QuickParams, [this] { ShowSelectionNote(); });
}

TQuickParamsFrm::~TQuickParamsFrm() {
    context_.Hub.RegisterItemSlot(TItemSlot::QuickParams, {});
    context_.Hub.RegisterProfileSlot(TProfileSlot::QuickParams, {});
    context_.Hub.RegisterSelectionSlot(TItemSlot::QuickParams, {});
    if (context_.Ports.QuickParams == this) context_.Ports.QuickParams = nullptr;
}

void TQuickParamsFrm::BuildControls() {
    auto* title = new QFrame(this);
    title->setObjectName("spnlQPTitle");
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(8, 4, 4, 4);
    titleLayout->addWidget(
        NamedLabel(title, "lblQPTitle", QCoreApplication::translate("Window", "快速参数设置")), 1);
    // The detailed panel's column is hidden until the user asks for it here.
    btnAllParams = new QToolButton(title);
    btnAllParams->setObjectName("btnAllParams");
    btnAllParams->setCheckable(true);
    btnAllParams->setText(QCoreApplication::translate("Window", "详细 >>"));
    btnAllParams->setToolTip(QCoreApplication::translate("Window", "详细转换参数设置"));
    titleLayout->addWidget(btnAllParams);
    connect(btnAllParams, &QToolButton::toggled, this, [this](bool shown) {
        btnAllParams->setText(shown ? QCoreApplication::translate("Window", "<< 详细")
                                    : QCoreApplication::translate("Window", "详细 >>"));
        if (context_.Ports.AllParams) context_.Ports.AllParams->ShowColumn(shown);
    });

    auto* content = new QFrame(this);
    content->setObjectName("spnlQPContent");
    mmoProDescrip = new QPlainTextEdit(QCoreApplication::translate("Window", kNoProfile), content);
    mmoProDescrip->setObjectName("mmoProDescrip");
    mmoProDescrip->setReadOnly(true);
    mmoProDescrip->setFixedSize(200, 70);
    cbbScreen = DropDown(content, "cbbScreen");
    cbbFrmSize = DropDown(content, "cbbFrmSize");
    cbbVQuality = DropDown(content, "cbbVQuality");
    cbbAQuality = DropDown(content, "cbbAQuality");
    for (QComboBox* quality : {cbbVQuality, cbbAQuality})
        for (const char* entry : kQualities)
            quality->addItem(QCoreApplication::translate("Window", entry));

    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setVerticalSpacing(8);
    grid->addWidget(NamedLabel(content, "lblProname",
                               QCoreApplication::translate("Window", "当前选择的转换方案")),
                    0, 0, 1, 2);
    grid->addWidget(mmoProDescrip, 1, 0, 1, 2);
    const std::pair<const char*, QString> labels[] = {
        {"lblScreen", QCoreApplication::translate("Window", "显示比例:")},
        {"lblFrmSize", QCoreApplication::translate("Window", "屏幕大小:")},
        {"lblVQuality", QCoreApplication::translate("Window", "视频质量:")},
        {"lblAQuality", QCoreApplication::translate("Window", "音频质量:")}};
    QComboBox* lists[] = {cbbScreen, cbbFrmSize, cbbVQuality, cbbAQuality};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(NamedLabel(content, labels[i].first, labels[i].second), i + 2, 0);
        grid->addWidget(lists[i], i + 2, 1);
    }
    // Constant quality stands beside the bitrate that 视频质量 picks.
    cbbVConstQuality = DropDown(content, "cbbVConstQuality");
    grid->addWidget(
        NamedLabel(content, "lblVConstQuality", QCoreApplication::translate("Window", "恒定质量:")),
        6, 0);
    grid->addWidget(cbbVConstQuality, 6, 1);
    lblSelectionNote = NamedLabel(content, "lblSelectionNote", {});
    lblSelectionNote->setWordWrap(true);
    lblSelectionNote->hide();
    grid->addWidget(lblSelectionNote, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(content, 1);

    OnChosen(cbbScreen, this, [this](const std::string& text) { cbbScreenChange(text); });
    OnChosen(cbbFrmSize, this, [this](const std::string& text) { cbbFrmSizeChange(text); });
    connect(cbbVQuality, &QComboBox::activated, this, [this](int i) { cbbVQualityChange(i); });
    connect(cbbAQuality, &QComboBox::activated, this, [this](int i) { cbbAQualityChange(i); });
    connect(cbbVConstQuality, &QComboBox::activated, this,
            [this](int i) { cbbVConstQualityChange(i); });
}

// A profile change without a current item, or one that reports no profile, leaves the panel as it
// is.
void TQuickParamsFrm::OnProfileChanged(const TProfile* profile) {
    if (!context_.Hub.CurrentItem() || !profile) return;
    ResetControlsState(true, true);
    FillControlData();
}

void TQuickParamsFrm::ShowSelectionNote() {
    const QString note = SelectionNote(context_);
    lblSelectionNote->setText(note);
    lblSelectionNote->setVisible(!note.isEmpty());
}

void TQuickParamsFrm::OnItemChanged(TMediaInfo* item) {
    ShowSelectionNote();
    if (item && item->Profile) {
        ResetControlsState(true, !item->Converting);
        FillControlData();
    } else {
        ResetControlsState(false, false);
    }
}

void TQuickParamsFrm::ResetControlsState(bool keep, bool enabled) {
    if (!keep) {
        mmoProDescrip->setPlainText(QCoreApplication::translate("Window", kNoProfile));
        cbbFrmSize->clear();
        cbbScreen->clear();
        cbbVQuality->setCurrentIndex(kQualityNormal);
        cbbAQuality->setCurrentIndex(kQualityNormal);
        cbbVConstQuality->clear();
    }
    for (QComboBox* list : {cbbScreen, cbbFrmSize, cbbVQuality, cbbAQuality, cbbVConstQuality})
        list->setEnabled(enabled);
}

void TQuickParamsFrm::FillControlData() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    if (!item) {
        for (QComboBox* list : {cbbScreen, cbbFrmSize, cbbVQuality, cbbAQuality, cbbVConstQuality})
            list->setEnabled(false);
        return;
    }
    if (item->Profile) {
        QString summary = QString::fromStdString(ProfileSummary(*item->Profile));
        mmoProDescrip->setPlainText(summary.replace("\r\n", "\n"));
    }
    if (const TVideoCodec* video = item->VideoChoice) {
        ShowEntries(cbbFrmSize, video->SizeItems,
                    IndexOfText(video->SizeValues, item->OutFrameSize));
        ShowEntries(
            cbbScreen, video->AspectItems,
            item->OutAspect.empty() ? 0 : IndexOfText(video->AspectValues, item->OutAspect));
        ShowQuality(cbbVQuality, video->BitrateItems, item->OutVideoBitrate, video->Bitrate);
    }
    ShowQualityScale(cbbVConstQuality, item);
    if (const TAudioCodec* audio = item->AudioChoice)
        ShowQuality(cbbAQuality, audio->BitrateItems, item->OutAudioBitrate, audio->Bitrate);
}

void TQuickParamsFrm::cbbScreenChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseAspect(item, text); });
    if (context_.Ports.AllParams) context_.Ports.AllParams->RefreshVideoSection();
}

void TQuickParamsFrm::cbbFrmSizeChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseFrameSize(item, text); });
    RefreshTaskSizes(context_);
    if (context_.Ports.AllParams) context_.Ports.AllParams->RefreshVideoSection();
}

void TQuickParamsFrm::cbbVQualityChange(int index) {
    TMediaInfo* item = context_.Hub.CurrentItem();
    if (!item || !item->Profile || item->Profile->VideoCodecs.empty()) return;
    EditSelected(context_, [index](TMediaInfo& edited) { ChooseVideoQuality(edited, index); });
    ShowQualityScale(cbbVConstQuality, item);  // a bitrate replaces constant quality
    RefreshTaskSizes(context_);
    if (context_.Ports.AllParams) context_.Ports.AllParams->RefreshVideoSection();
}

void TQuickParamsFrm::cbbAQualityChange(int index) {
    EditSelected(context_, [&](TMediaInfo& item) { ChooseAudioQuality(item, index); });
    RefreshTaskSizes(context_);
    if (context_.Ports.AllParams) context_.Ports.AllParams->RefreshAudioSection();
}

void TQuickParamsFrm::cbbVConstQualityChange(int index) {
    EditSelected(context_,
                 [&](TMediaInfo& item) { ChooseQualityScaleEntry(item, cbbVConstQuality, index); });
    RefreshTaskSizes(context_);
    if (context_.Ports.AllParams) context_.Ports.AllParams->RefreshVideoSection();
}
