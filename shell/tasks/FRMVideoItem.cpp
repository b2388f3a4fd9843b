#include "shell/tasks/FRMVideoItem.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <filesystem>

#include "CatalogText.h"
#include "TrackSummary.h"
#include "UnitTools.h"
#include "VideoRate.h"
#include "shell/kit/DesktopServices.h"
#include "shell/kit/Messages.h"
#include "shell/tasks/FileProber.h"

namespace {

constexpr int kButtonSize = 16, kMarkSize = 18;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // File names may hold anything, "<b>" too: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon,
                        int size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(size - 4, size - 4));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(size, size);
    return button;
}

}  // namespace

TVideoItemFrm::TVideoItemFrm(const std::string& itemKey, const TRowArtwork& artwork,
                             TSizeSamplingQueue& samplers, QWidget* parent)
    : QFrame(parent),
      effectView_(artwork.EffectView),
      effectEdit_(artwork.EffectEdit),
      samplers_(samplers) {
    info_.ItemKey = itemKey;
    setObjectName(Text(itemKey));
    resize(kRowWidth, kRowHeight);
    setFixedHeight(kRowHeight);
    CreateControls(artwork);
    SetHighlight(false);
    LayOut();
}

void TVideoItemFrm::CreateControls(const TRowArtwork& artwork) {
    spnlVideoItem_ = new QFrame(this);
    spnlVideoItem_->setObjectName("spnlVideoItem");
    QWidget* panel = spnlVideoItem_;

    btnPopupEffect_ =
        MakeButton(panel, "btnPopupEffect", QCoreApplication::translate("Window", "编辑特效"),
                   effectEdit_, 20);
    spnlImgBorder_ = new QFrame(panel);
    spnlImgBorder_->setObjectName("spnlImgBorder");
    spnlImgBorder_->setFrameShape(QFrame::Box);
    spnlImgBorder_->resize(62, 41);
    imgSlit_ = new QLabel(spnlImgBorder_);
    imgSlit_->setObjectName("imgSlit");
    imgSlit_->setGeometry(QRect(QPoint(1, 1), kThumbnailSize));
    imgSlit_->setCursor(Qt::PointingHandCursor);
    imgSlit_->setToolTip(QCoreApplication::translate("Window", "点击查看媒体信息"));

    lblSourceName_ =
        MakeLabel(panel, "lblSourceName", QCoreApplication::translate("Window", "未知"));
    sprgrsbrCvt_ = new QProgressBar(panel);
    sprgrsbrCvt_->setObjectName("sprgrsbrCvt");
    sprgrsbrCvt_->setRange(0, 100);
    sprgrsbrCvt_->setFormat("%p%");
    sprgrsbrCvt_->setAlignment(Qt::AlignCenter);
    sprgrsbrCvt_->hide();
    lblTracks_ = MakeLabel(panel, "lblTracks", {});
    lblTracks_->setStyleSheet("font-size: 11px; color: #505050;");
    lblTracks_->setCursor(Qt::PointingHandCursor);
    tracksHint_ = QCoreApplication::translate("Window", "选择音轨和字幕");
    lblExt_ = MakeLabel(panel, "lblExt", QCoreApplication::translate("Window", "未知"));
    lblLength_ = MakeLabel(panel, "lblLength", QCoreApplication::translate("Window", "[未知]"));
    imgProfile_ = new QLabel(panel);
    imgProfile_->setObjectName("imgProfile");
    imgProfile_->resize(42, 42);
    imgProfile_->setPixmap(artwork.Profile);
    imgProfile_->setScaledContents(true);
    imgProfile_->setCursor(Qt::PointingHandCursor);
    imgProfile_->setToolTip(QCoreApplication::translate("Window", "选择转换方案"));
    lblProfileName_ =
        MakeLabel(panel, "lblProfileName", QCoreApplication::translate("Window", "请选择转换方案"));
    lblProfileName_->setWordWrap(true);
    lblSize_C_ = MakeLabel(panel, "lblSize_C", QCoreApplication::translate("Window", "未知"));
    lblStatu_ = MakeLabel(panel, "lblStatu", QCoreApplication::translate("Window", "未转换"));
    btnShowOutput_ = MakeButton(panel, "btnShowOutput",
                                QCoreApplication::translate("Window", "在文件夹中显示输出文件"),
                                artwork.ShowOutput, kMarkSize);
    btnShowOutput_->hide();
    imgWarning_ = new QLabel(panel);
    imgWarning_->setObjectName("imgWarning");
    imgWarning_->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kMarkSize - 2, kMarkSize - 2));
    imgWarning_->resize(kMarkSize, kMarkSize);
    imgWarning_->hide();

    btnUp_ = MakeButton(this, "btnUp", QCoreApplication::translate("Window", "上移"),
                        artwork.MoveUp, kButtonSize);
    btnDown_ = MakeButton(this, "btnDown", QCoreApplication::translate("Window", "下移"),
                          artwork.MoveDown, kButtonSize);
    btnDel_ = MakeButton(this, "btnDel", QCoreApplication::translate("Window", "移除"),
                         artwork.Remove, kButtonSize);
    ShowHoverButtons(false);

    connect(btnDel_, &QToolButton::clicked, this, [this] { emit RemoveClicked(this); });
    connect(btnUp_, &QToolButton::clicked, this, [this] { emit MoveUpClicked(this); });
    connect(btnDown_, &QToolButton::clicked, this, [this] { emit MoveDownClicked(this); });
    connect(btnPopupEffect_, &QToolButton::clicked, this, [this] { emit EffectClicked(this); });
    connect(btnShowOutput_, &QToolButton::clicked, this, [this] {
        if (!ShowInFileManager(outputFile_))
            ShowInformation(this, QCoreApplication::translate(
                                      "Window", "没有能打开文件夹的程序, 输出文件在: ") +
                                      outputFile_);
    });
    // Presses on the labels and pictures reach the panel; the effect button keeps its own.
    for (QWidget* watched :
         {static_cast<QWidget*>(spnlVideoItem_), static_cast<QWidget*>(imgSlit_),
          static_cast<QWidget*>(imgProfile_), static_cast<QWidget*>(btnPopupEffect_),
          static_cast<QWidget*>(lblTracks_)})
        watched->installEventFilter(this);
}

void TVideoItemFrm::SetColumnWidths(const TColumnWidths& widths) {
    columns_ = widths;
    LayOut();
}

void TVideoItemFrm::LayOut() {
    spnlVideoItem_->setGeometry(rect());
    btnPopupEffect_->move(2, 16);
    spnlImgBorder_->move(28, 5);
    int x = columns_.Preview;
    lblSourceName_->setGeometry(x, 6, columns_.Name - 6, 20);
    sprgrsbrCvt_->setGeometry(x, 29, columns_.Name - 8, 15);
    lblTracks_->setGeometry(x, 27, columns_.Name - 2, 19);
    ShowTrackSummary();
    x += columns_.Name;
    lblExt_->setGeometry(x, 0, columns_.Format - 4, kRowHeight);
    x += columns_.Format;
    lblLength_->setGeometry(x, 0, columns_.Length - 4, kRowHeight);
    x += columns_.Length;
    imgProfile_->move(x, 5);
    lblProfileName_->setGeometry(x + 46, 0, columns_.Profile - 50, kRowHeight);
    x += columns_.Profile;
    lblSize_C_->setGeometry(x, 0, columns_.Size - 4, kRowHeight);
    x += columns_.Size;
    lblStatu_->setGeometry(x, 0, columns_.Status - 4, kRowHeight);
    // The marks sit after the status text, below the hover buttons.
    btnShowOutput_->move(x + 58, (kRowHeight - kMarkSize) / 2);
    imgWarning_->move(x + 58 + kMarkSize + 2, (kRowHeight - kMarkSize) / 2);
    const int right = width() - 4;
    btnDel_->move(right - kButtonSize, 2);
    btnDown_->move(right - 2 * kButtonSize - 1, 2);
    btnUp_->move(right - 3 * kButtonSize - 2, 2);
}

void TVideoItemFrm::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOut();
}

void TVideoItemFrm::AttachProbe(const TProbedFile& probe) {
    sourceDuration_ = probe.Facts.Duration;
    AttachSource(info_, probe.Facts);
    lblSourceName_->setText(Text(info_.SourceName));
    // A tip is taken as markup when it looks like some; escaped inside markup it reads as is.
    lblSourceName_->setToolTip("<p style='white-space:pre'>" +
                               Text(info_.SourceName).toHtmlEscaped() + "</p>");
    QString ext = Text(std::filesystem::path(info_.SourceName).extension().string());
    lblExt_->setText(ext.remove('.'));
    if (!info_.DurationText.empty()) lblLength_->setText(Text(info_.DurationText));
    if (!probe.LogLine.empty()) emit LogLine(Text(probe.LogLine));
    if (!probe.Thumbnail.isNull()) imgSlit_->setPixmap(QPixmap::fromImage(probe.Thumbnail));
    ShowTrackSummary();
}

void TVideoItemFrm::ApplyProfile(const TProfile& profile) {
    const std::string size = ::ApplyProfile(info_, choices_, profile, sourceDuration_);
    imgProfile_->setToolTip(Text(ShownName(profile) + "\r\n" + ShownDescription(profile)));
    lblProfileName_->setText(Text(ShownName(profile)));
    ShowSize(size);
    ShowTrackSummary();
}

void TVideoItemFrm::ShowTrackSummary() {
    // A long summary is cut short in the column; its tip has it whole.
    const QString summary = Text(TrackSummaryText(info_));
    lblTracks_->setText(
        lblTracks_->fontMetrics().elidedText(summary, Qt::ElideRight, lblTracks_->width()));
    lblTracks_->setToolTip(summary.isEmpty() ? QString() : summary + "\n" + tracksHint_);
}

void TVideoItemFrm::UpdateSizeEstimate() {
    // Without a profile nothing is known of what a conversion would write.
    if (!info_.Profile) return;
    ShowSize(::UpdateSizeEstimate(info_, choices_, sourceDuration_));
}

void TVideoItemFrm::ShowSize(const std::string& size) {
    lblSize_C_->setText(Text(size));
    lblSize_C_->setToolTip({});
    if (!AsksForConstantQuality(info_)) {
        samplers_.Drop(ItemKey());  // what it measures is no longer asked
        return;
    }
    // At constant quality the size is measured on samples, in the list's turn; the column
    // shows it when it comes, unless the settings changed again in the meantime (a measure
    // told before the new request may still be on its way to this thread).
    const int round = ++sampleRound_;
    std::error_code error;
    samplers_.Request(
        ItemKey(), BuildInputOptions(),
        ::BuildOutputOptions(info_, std::filesystem::temp_directory_path(error).string()),
        OutputLength(info_), [this, round](int64_t bytes) {
            QMetaObject::invokeMethod(
                this,
                [this, round, bytes] {
                    if (round == sampleRound_) lblSize_C_->setText(Text(SampledSizeText(bytes)));
                },
                Qt::QueuedConnection);
        });
}

void TVideoItemFrm::ShowStatus(TTaskStatus status, int percent) {
    switch (status) {
        case TTaskStatus::Done:
            lblStatu_->setText(QCoreApplication::translate("Window", "转换完成"));
            btnShowOutput_->setVisible(!outputFile_.isEmpty());
            ShowOutputSize();
            sprgrsbrCvt_->hide();
            lblTracks_->show();
            imgProfile_->setEnabled(true);
            info_.Converting = false;
            break;
        case TTaskStatus::Converting:
            lblStatu_->setText(QCoreApplication::translate("Window", "转换中..."));
            btnShowOutput_->hide();
            sprgrsbrCvt_->setValue(percent);
            sprgrsbrCvt_->show();
            lblTracks_->hide();
            imgProfile_->setEnabled(false);
            info_.Converting = true;
            break;
        case TTaskStatus::Paused:
            lblStatu_->setText(QCoreApplication::translate("Window", "暂停中"));
            break;
        case TTaskStatus::Resumed:
            lblStatu_->setText(QCoreApplication::translate("Window", "转换中..."));
            break;
        case TTaskStatus::Stopped:
        case TTaskStatus::Failed:
            lblStatu_->setText(status == TTaskStatus::Stopped
                                   ? QCoreApplication::translate("Window", "已终止")
                                   : QCoreApplication::translate("Window", "转换失败"));
            sprgrsbrCvt_->setValue(0);
            sprgrsbrCvt_->hide();
            lblTracks_->show();
            imgProfile_->setEnabled(true);
            info_.Converting = false;
            info_.StopRequested = false;
            break;
        case TTaskStatus::Waiting:
            lblStatu_->setText(QCoreApplication::translate("Window", "等待中"));
            sprgrsbrCvt_->hide();
            imgProfile_->setEnabled(false);
            break;
        case TTaskStatus::Stopping:
            lblStatu_->setText(QCoreApplication::translate("Window", "正在终止..."));
            sprgrsbrCvt_->setValue(0);
            sprgrsbrCvt_->hide();
            break;
        default:
            ShowInformation(this, QCoreApplication::translate("Window", "发生错误!"));
            return;
    }
    if (status != TTaskStatus::Converting) ShowRemainingTime(-1);
    if (sprgrsbrCvt_->isVisible() || status == TTaskStatus::Converting) btnDel_->hide();
}

void TVideoItemFrm::ShowOutputSize() {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(outputFile_.toStdString(), error);
    if (error) return;
    lblSize_C_->setText(Text(TPFTools::SizeText(int64_t(bytes))));
    lblSize_C_->setToolTip(QCoreApplication::translate("Window", "输出文件的大小"));
}

void TVideoItemFrm::ShowRemainingTime(int64_t microseconds) {
    if (microseconds < 0) {
        sprgrsbrCvt_->setFormat("%p%");
        return;
    }
    const QString left = Text(TPFTools::TimeText(microseconds).substr(0, 8));
    sprgrsbrCvt_->setFormat(QCoreApplication::translate("Window", "%p%  剩余 ") + left);
}

void TVideoItemFrm::ShowLoudnessMeasure() {
    sprgrsbrCvt_->setFormat(QCoreApplication::translate("Window", "测量响度 %p%"));
}

void TVideoItemFrm::SetOutputFile(const std::string& path) {
    outputFile_ = Text(path);
    btnShowOutput_->hide();
}

void TVideoItemFrm::AddWarning(const std::string& text) {
    warnings_ << Text(text);
    imgWarning_->setToolTip("<p style='white-space:pre'>" + warnings_.join('\n').toHtmlEscaped() +
                            "</p>");
    imgWarning_->show();
}

void TVideoItemFrm::ClearWarnings() {
    warnings_.clear();
    imgWarning_->setToolTip({});
    imgWarning_->hide();
}

void TVideoItemFrm::SetHighlight(bool selected) {
    highlighted_ = selected;
    spnlVideoItem_->setProperty("skinSection", selected ? "DRAGBAR" : "COLHEADER");
    spnlVideoItem_->style()->unpolish(spnlVideoItem_);
    spnlVideoItem_->style()->polish(spnlVideoItem_);
}

void TVideoItemFrm::ShowEffectButton(bool hasEffects) {
    btnPopupEffect_->setIcon(hasEffects ? effectView_ : effectEdit_);
    btnPopupEffect_->setToolTip(hasEffects ? QCoreApplication::translate("Window", "查看特效")
                                           : QCoreApplication::translate("Window", "编辑特效"));
}

TInputOptions TVideoItemFrm::BuildInputOptions() const {
    return ::BuildInputOptions(info_);
}

TOutputOptions TVideoItemFrm::BuildOutputOptions(const std::string& outputFolder) const {
    return ::BuildOutputOptions(info_, outputFolder);
}

void TVideoItemFrm::ShowHoverButtons(bool shown) {
    btnUp_->setVisible(shown);
    btnDown_->setVisible(shown);
    btnDel_->setVisible(shown && !sprgrsbrCvt_->isVisible());
}

void TVideoItemFrm::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    ShowHoverButtons(true);
}

void TVideoItemFrm::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    ShowHoverButtons(false);
}

bool TVideoItemFrm::eventFilter(QObject* watched, QEvent* event) {
    const bool selects = watched == spnlVideoItem_ || watched == btnPopupEffect_;
    if (event->type() == QEvent::MouseButtonPress && selects) {
        emit SelectPressed(this, static_cast<QMouseEvent*>(event)->modifiers());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const bool inside = widget->rect().contains(mouse->position().toPoint());
        if (inside && mouse->button() == Qt::LeftButton) {
            if (watched == imgProfile_ && imgProfile_->isEnabled()) {
                const QPoint corner = imgProfile_->mapToGlobal(QPoint(imgProfile_->width(), 0));
                emit ProfileClicked(this, QPoint(corner.x(), corner.y() - 18));
            } else if (watched == imgSlit_) {
                emit ThumbnailClicked(this);
            } else if (watched == lblTracks_) {
                emit TracksClicked(this);
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}
