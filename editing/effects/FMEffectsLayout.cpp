// The effects editor's controls, placed as the window's fixed layout has them.
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <utility>

#include "editing/effects/CropFrameWidget.h"
#include "editing/effects/EditArea.h"
#include "editing/effects/FMEffects.h"
#include "editing/playback/PlaybackStrip.h"
#include "editing/playback/SelectionSlider.h"
#include "shell/bridges/PlayerDisplayWidget.h"

namespace {

// Opaque, as the masks hide what the crop cuts off.
const char kMaskStyle[] = "background-color: #3A3F47;";

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// expression. The geometry is relative to the parent.
template <typename T>
T* Named(T* widget, const char* name, QRect geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QLabel* Label(QWidget* parent, const QString& text, QRect geometry, const char* name = "") {
    return Named(new QLabel(text, parent), name, geometry);
}

// Enter in a time box takes the time; it never presses a button of the window.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = Named(new QPushButton(text, parent), name, geometry);
    button->setAutoDefault(false);
    return button;
}

// Read only stops typing, not setText: changes made by code still emit textChanged, on which the
// margins tab relies.
QLineEdit* ReadOnlyText(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* edit = Named(new QLineEdit(text, parent), name, geometry);
    edit->setReadOnly(true);
    return edit;
}

// A trim point, shown and typed to the millisecond.
QLineEdit* TimeText(QWidget* parent, const char* name, QRect geometry) {
    auto* edit =
        Named(new QLineEdit(QString::fromStdString(TrimTimeText(0)), parent), name, geometry);
    edit->setToolTip(QCoreApplication::translate("Window", "时:分:秒.毫秒, 按回车生效"));
    return edit;
}

// The range also limits values set by code: setValue(130) leaves 100.
QSpinBox* PercentBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = Named(new QSpinBox(parent), name, geometry);
    box->setRange(0, 100);
    box->setSingleStep(1);
    box->setValue(0);
    return box;
}

// A mask is a child of the video, so it lies over the picture and takes panel coordinates. It
// starts with an empty rectangle and gets its size from ShowMasks. WA_StyledBackground makes the
// plain widget paint the background of its style sheet.
QWidget* Mask(QWidget* video, const char* name) {
    auto* mask = Named(new QWidget(video), name, {});
    mask->setStyleSheet(kMaskStyle);
    mask->setAttribute(Qt::WA_StyledBackground);
    return mask;
}

}  // namespace

// The order matters: the strip is built around the video panel, so the panels come first. The tabs
// must be added as trim, margins, watermark, because the page number given to SetFirstPage is used
// as the tab index.
void TEffectForm::CreateControls() {
    CreateVideoPanels();
    CreateStrip();
    lTSPageEffect_ = Named(new QTabWidget(this), "lTSPageEffect", {15, 358, 710, 168});
    lTSPageEffect_->addTab(CreateTrimTab(), QCoreApplication::translate("Window", "  时长编辑  "));
    lTSPageEffect_->addTab(CreateMarginTab(),
                           QCoreApplication::translate("Window", "  图像剪辑  "));
    lTSPageEffect_->addTab(CreateWatermarkTab(),
                           QCoreApplication::translate("Window", "  水印效果  "));
    CreateBottom();
}

void TEffectForm::CreateVideoPanels() {
    Label(this, QCoreApplication::translate("Window", "视频预览区"), {15, 4, 200, 20}, "lblOVdo");
    spnlOriginalVdo_ = Named(new TPlayerDisplayWidget(this), "spnlOriginalVdo",
                             {15, 26, kPanelWidth, kPanelHeight});
    spnlhideTop_ = Mask(spnlOriginalVdo_, "spnlhideTop");
    spnlhideLeft_ = Mask(spnlOriginalVdo_, "spnlhideLeft");
    spnlhideRight_ = Mask(spnlOriginalVdo_, "spnlhideRight");
    spnlhideBtm_ = Mask(spnlOriginalVdo_, "spnlhideBtm");

    Label(this, QCoreApplication::translate("Window", "视频编辑区"), {380, 4, 200, 20}, "lblEVdo");
    spnlOpparea_ = new TEditArea(this);
    spnlOpparea_->setGeometry(380, 26, kPanelWidth, kPanelHeight);
    pbPreview_ = new TCropFrameWidget(spnlOpparea_, cropFrame_);
    lblWMInfo_ =
        Label(spnlOpparea_, QCoreApplication::translate("Window", "示例水印文字"), {}, "lblWMInfo");
    lblWMInfo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblWMInfo_->adjustSize();
    lblWMInfo_->hide();
}

void TEffectForm::CreateStrip() {
    constexpr int y = 324, h = 28;
    strip_ = CreateStripControls(this, spnlOriginalVdo_,
                                 {{15, 290, 710, 30},
                                  {15, y, 30, h},
                                  {47, y, 30, h},
                                  {342, y, 30, h},
                                  {374, y, 110, h},
                                  {590, y, 62, h},
                                  {652, y, 10, h},
                                  {663, y, 62, h}});
    btnSetBegin_ = Button(this, "btnSetBegin",
                          QCoreApplication::translate("Window", "设置起始时间点"), {87, y, 120, h});
    btnSetEnd_ = Button(this, "btnSetEnd", QCoreApplication::translate("Window", "设置结束时间点"),
                        {212, y, 120, h});
    btnPrevFrame_ = Named(new QToolButton(this), "btnPrevFrame", {490, y, 30, h});
    btnPrevFrame_->setToolTip(
        QCoreApplication::translate("Window", "上一帧 (←, Shift+←: 后退一秒)"));
    btnPrevFrame_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    btnNextFrame_ = Named(new QToolButton(this), "btnNextFrame", {522, y, 30, h});
    btnNextFrame_->setToolTip(
        QCoreApplication::translate("Window", "下一帧 (→, Shift+→: 前进一秒)"));
    btnNextFrame_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    for (QToolButton* button : {btnPrevFrame_, btnNextFrame_}) button->setAutoRaise(true);
    strip_.Switched = {strip_.Process, strip_.PlayPause, strip_.Stop,
                       strip_.Volume,  strip_.Silent,    btnSetBegin_,
                       btnSetEnd_,     btnPrevFrame_,    btnNextFrame_};
    TStripRules rules;
    rules.SliderStepsPictures = true;
    playback_ = new TPlaybackStrip(strip_, rules, hub_, this);
    playback_->EnableControls(false);
    strip_.PlayPause->setEnabled(true);
}

QWidget* TEffectForm::CreateTrimTab() {
    auto* page = new QWidget;
    page->setObjectName("tsDuration");
    auto* tips = Label(page,
                       QCoreApplication::translate(
                           "Window",
                           "提示: 您可以在影片的播放进度中点击 [设置开时间点] 和 [结束时间点] "
                           "来设定影片时长."),
                       {12, 8, 680, 36}, "lblDurTips");
    tips->setWordWrap(true);
    Label(page, QCoreApplication::translate("Window", "开始时间点："), {12, 54, 84, 24});
    sTimePickerStart_ = TimeText(page, "sTimePickerStart", {98, 54, 120, 24});
    Label(page, QCoreApplication::translate("Window", "结束时间点："), {240, 54, 84, 24});
    sTimePickerEnd_ = TimeText(page, "sTimePickerEnd", {326, 54, 120, 24});
    Label(page, QCoreApplication::translate("Window", "(时:分:秒.毫秒, 可直接输入)"),
          {456, 54, 240, 24}, "lblTimeForm");
    sbtbtnDuraOK_ = Button(page, "sbtbtnDuraOK", QCoreApplication::translate("Window", "应用"),
                           {12, 92, 90, 28});
    sbtbtnDuraOK_->setEnabled(false);
    sbtbtnDuraCancel_ =
        Button(page, "sbtbtnDuraCancel", QCoreApplication::translate("Window", "重置时长"),
               {110, 92, 90, 28});
    return page;
}

QWidget* TEffectForm::CreateMarginTab() {
    auto* page = new QWidget;
    page->setObjectName("tsMargin");
    auto* tips =
        Label(page,
              QCoreApplication::translate(
                  "Window",
                  "提示: 您可以拖动和缩放 [视频编辑区] 的蓝色框体以此来更改视频图像的大小和"
                  "边距, 在视频预览区可以看到更改后的效果."),
              {12, 8, 680, 36}, "lblClipTips");
    tips->setWordWrap(true);
    auto text = [&](const char* name, const QString& caption, int x) {
        Label(page, caption, {x, 46, 120, 20});
        return ReadOnlyText(page, name, "0", {x, 66, 120, 24});
    };
    editTop_ = text("editTop", QCoreApplication::translate("Window", "上边距(%)："), 12);
    editLeft_ = text("editLeft", QCoreApplication::translate("Window", "左边距(%)："), 150);
    editRight_ = text("editRight", QCoreApplication::translate("Window", "右边距(%)："), 288);
    editBtm_ = text("editBtm", QCoreApplication::translate("Window", "下边距(%)："), 426);
    sbtbtnMarOK_ = Button(page, "sbtbtnMarOK", QCoreApplication::translate("Window", "应用"),
                          {12, 98, 90, 28});
    sbtbtnMarOK_->setEnabled(false);
    sbtbtnMarCancel_ = Button(page, "sbtbtnMarCancel",
                              QCoreApplication::translate("Window", "重置图像"), {110, 98, 90, 28});
    sbtbtnMarBars_ = Button(page, "sbtbtnMarBars", QCoreApplication::translate("Window", "去黑边"),
                            {208, 98, 90, 28});
    sbtbtnMarBars_->setToolTip(
        QCoreApplication::translate("Window", "把框体设为影片中黑边以内的画面"));
    return page;
}

QWidget* TEffectForm::CreateWatermarkTab() {
    auto* page = new QWidget;
    page->setObjectName("tsWarterM");
    chkAlowWM_ =
        Named(new QCheckBox(
                  QCoreApplication::translate(
                      "Window", "在输出视频中使用水印效果 (示例文字按输出的字体、颜色和大小显示)"),
                  page),
              "chkAlowWM", {12, 8, 680, 22});
    editWMContent_ = Named(new QLineEdit(page), "editWMContent", {12, 36, 400, 24});
    btnWMFont_ =
        Button(page, "btnWMFont", QCoreApplication::translate("Window", "字体"), {420, 36, 70, 24});
    btnWMFont_->setToolTip(QCoreApplication::translate("Window", "设置文字样式"));
    btnWMColor_ = Button(page, "btnWMColor", QCoreApplication::translate("Window", "颜色"),
                         {498, 36, 70, 24});
    btnWMColor_->setToolTip(QCoreApplication::translate("Window", "设置文字颜色"));
    Label(page, QCoreApplication::translate("Window", "上边距："), {12, 68, 56, 24});
    editWRTop_ = PercentBox(page, "editWRTop", {68, 68, 60, 24});
    Label(page, "%", {132, 68, 16, 24});
    Label(page, QCoreApplication::translate("Window", "左边距："), {170, 68, 56, 24});
    editWRLeft_ = PercentBox(page, "editWRLeft", {226, 68, 60, 24});
    Label(page, "%", {290, 68, 16, 24});
    sbtbtnWMOK_ =
        Button(page, "sbtbtnWMOK", QCoreApplication::translate("Window", "应用"), {12, 98, 90, 28});
    for (QWidget* control : std::initializer_list<QWidget*>{editWRTop_, editWRLeft_, sbtbtnWMOK_})
        control->setEnabled(false);
    sbtbtnWMCancel_ = Button(page, "sbtbtnWMCancel",
                             QCoreApplication::translate("Window", "重置水印"), {110, 98, 90, 28});
    dlgFontWMText_ = new QFontDialog(this);
    dlgFontWMText_->setObjectName("dlgFontWMText");
    dlgColorWMText_ = new QColorDialog(this);
    dlgColorWMText_->setObjectName("dlgColorWMText");
    return page;
}

// The buttons end at the tabs' right edge: 530 + 95 = 625, a gap of 5, then 630 + 95 = 725.
void TEffectForm::CreateBottom() {
    btnAllEffect_ = Button(this, "btnAllEffect", QCoreApplication::translate("Window", "完成"),
                           {530, 536, 95, 28});
    btnClearall_ =
        Button(this, "btnClearall", QCoreApplication::translate("Window", "清除所有特效"),
               {630, 536, 95, 28});
}

void TEffectForm::Connect() {
    connect(btnAllEffect_, &QPushButton::clicked, this, [this] { AllEffectClick(); });
    connect(btnClearall_, &QPushButton::clicked, this, [this] { ClearAllClick(); });
    connect(btnSetBegin_, &QPushButton::clicked, this, [this] { SetBeginClick(); });
    connect(btnSetEnd_, &QPushButton::clicked, this, [this] { SetEndClick(); });
    connect(sbtbtnDuraOK_, &QPushButton::clicked, this, [this] { ApplyTrim(); });
    connect(sTimePickerStart_, &QLineEdit::editingFinished, this, [this] { StartTyped(); });
    connect(sTimePickerEnd_, &QLineEdit::editingFinished, this, [this] { EndTyped(); });
    connect(btnPrevFrame_, &QToolButton::clicked, this, [this] { playback_->StepPictures(-1); });
    connect(btnNextFrame_, &QToolButton::clicked, this, [this] { playback_->StepPictures(1); });
    // The arrows step pictures wherever the focus is, except in a text box, which keeps them.
    const std::pair<QKeySequence, std::function<void()>> steps[] = {
        {QKeySequence(Qt::Key_Left), [this] { playback_->StepPictures(-1); }},
        {QKeySequence(Qt::Key_Right), [this] { playback_->StepPictures(1); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { playback_->StepSeconds(-1); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { playback_->StepSeconds(1); }}};
    for (const auto& [keys, step] : steps)
        connect(new QShortcut(keys, this), &QShortcut::activated, this, step);
    connect(sbtbtnDuraCancel_, &QPushButton::clicked, this, [this] { ResetTrim(); });
    connect(pbPreview_, &TCropFrameWidget::Released, this, [this] { CropReleased(); });
    for (QLineEdit* text : {editTop_, editLeft_, editRight_, editBtm_})
        connect(text, &QLineEdit::textChanged, this,
                [this](const QString& now) { sbtbtnMarOK_->setEnabled(now != "0%"); });
    connect(sbtbtnMarOK_, &QPushButton::clicked, this, [this] { ApplyMargins(); });
    connect(sbtbtnMarCancel_, &QPushButton::clicked, this, [this] { ResetMargins(); });
    connect(sbtbtnMarBars_, &QPushButton::clicked, this, [this] { RemoveBlackBarsClick(); });
    connect(chkAlowWM_, &QCheckBox::clicked, this, [this] { AllowWatermarkClick(); });
    connect(editWMContent_, &QLineEdit::textChanged, this, [this] { WatermarkTextChange(); });
    for (QSpinBox* box : {editWRTop_, editWRLeft_})
        connect(box, &QSpinBox::valueChanged, this, [this] { PositionSample(); });
    connect(btnWMFont_, &QPushButton::clicked, this, [this] { FontClick(); });
    connect(btnWMColor_, &QPushButton::clicked, this, [this] { ColourClick(); });
    connect(sbtbtnWMOK_, &QPushButton::clicked, this, [this] { ApplyWatermark(); });
    connect(sbtbtnWMCancel_, &QPushButton::clicked, this, [this] { ResetWatermark(); });
    connect(spnlOriginalVdo_, &TPlayerDisplayWidget::PictureShown, this,
            [this] { spnlOpparea_->SetPicture(spnlOriginalVdo_->Picture()); });
}
