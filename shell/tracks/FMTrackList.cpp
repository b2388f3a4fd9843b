#include "shell/tracks/FMTrackList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PfDataAdapter.h"
#include "TrackSummary.h"
#include "shell/kit/ShellContext.h"
#include "shell/kit/ViewPorts.h"
#include "shell/tracks/TrackTables.h"

namespace {

constexpr int kWidth = 780, kHeight = 430;

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("font-weight: bold;");
    return label;
}

}  // namespace

TTrackListForm::TTrackListForm(QWidget* owner, TShellContext& context)
    : QWidget(owner, Qt::Tool), context_(context) {
    setObjectName("TrackListForm");
    setWindowTitle(QCoreApplication::translate("Window", "音轨与字幕"));
    setFixedSize(kWidth, kHeight);
    Build();
    context_.Hub.RegisterItemSlot(TItemSlot::Tracks, [this](TMediaInfo* item) { ShowItem(item); });
    context_.Hub.RegisterProfileSlot(TProfileSlot::Tracks, [this](const TProfile*) { Refresh(); });
    ShowItem(context_.Hub.CurrentItem());
}

TTrackListForm::~TTrackListForm() {
    context_.Hub.RegisterItemSlot(TItemSlot::Tracks, {});
    context_.Hub.RegisterProfileSlot(TProfileSlot::Tracks, {});
}

void TTrackListForm::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    lblTrackSource_ = new QLabel(this);
    lblTrackSource_->setObjectName("lblTrackSource");
    lblTrackSource_->setTextFormat(Qt::PlainText);
    layout->addWidget(lblTrackSource_);

    layout->addWidget(Heading(QCoreApplication::translate("Window", "音轨"), this));
    lstAudioTracks_ = new TTrackTable(TTrackKind::Audio, "lstAudioTracks", this);
    layout->addWidget(lstAudioTracks_, 1);
    layout->addWidget(Heading(QCoreApplication::translate("Window", "字幕"), this));
    lstSubtitleTracks_ = new TTrackTable(TTrackKind::Subtitle, "lstSubtitleTracks", this);
    layout->addWidget(lstSubtitleTracks_, 1);

    chkForcedOnly_ = new QCheckBox(
        QCoreApplication::translate("Window", "只烧录强制字幕 (标为强制的字幕轨)"), this);
    chkForcedOnly_->setObjectName("chkForcedOnly");
    layout->addWidget(chkForcedOnly_);
    chkKeepChapters_ = new QCheckBox(QCoreApplication::translate("Window", "保留章节"), this);
    chkKeepChapters_->setObjectName("chkKeepChapters");
    layout->addWidget(chkKeepChapters_);

    auto* bottom = new QHBoxLayout;
    lblTrackSummary_ = new QLabel(this);
    lblTrackSummary_->setObjectName("lblTrackSummary");
    lblTrackSummary_->setTextFormat(Qt::PlainText);
    bottom->addWidget(lblTrackSummary_, 1);
    auto* close = new QPushButton(QCoreApplication::translate("Window", "关闭"), this);
    close->setObjectName("btnTracksClose");
    bottom->addWidget(close);
    layout->addLayout(bottom);

    const auto use = [this](const TSourceTrack& track, TTrackUse chosen) {
        Change([&](TMediaInfo& item) { SetTrackUse(item, track, chosen); });
    };
    lstAudioTracks_->SetOnChanged(use);
    lstSubtitleTracks_->SetOnChanged(use);
    connect(chkForcedOnly_, &QCheckBox::clicked, this,
            [this](bool on) { Change([&](TMediaInfo& item) { SetForcedOnlyBurn(item, on); }); });
    connect(chkKeepChapters_, &QCheckBox::clicked, this,
            [this](bool on) { Change([&](TMediaInfo& item) { item.KeepChapters = on; }); });
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void TTrackListForm::ShowItem(TMediaInfo* item) {
    item_ = item;
    Refresh();
}

void TTrackListForm::Refresh() {
    TMediaInfo* item = item_ && !item_->Converting ? item_ : nullptr;
    lstAudioTracks_->Show(item);
    lstSubtitleTracks_->Show(item);
    for (QWidget* control : std::initializer_list<QWidget*>{lstAudioTracks_, lstSubtitleTracks_,
                                                            chkForcedOnly_, chkKeepChapters_})
        control->setEnabled(item != nullptr);
    if (!item) {
        lblTrackSource_->setText(
            item_ ? QCoreApplication::translate("Window", "转换中的文件不能更改音轨")
                  : QCoreApplication::translate("Window", "请选择一个媒体文件"));
        lblTrackSummary_->clear();
        return;
    }
    const size_t alike = RowsLikeCurrent().size();
    QString source = QString::fromStdString(item->SourceName);
    if (alike > 0)
        source +=
            QCoreApplication::translate("Window", " (以及 %1 个音轨相同的所选文件)").arg(alike);
    lblTrackSource_->setText(source);
    chkForcedOnly_->setChecked(item->BurnSubtitles.Mode == TSubtitleBurn::ForcedTrack);
    chkKeepChapters_->setChecked(item->KeepChapters);
    lblTrackSummary_->setText(QCoreApplication::translate("Window", "将写入: ") +
                              QString::fromStdString(TrackSummaryText(*item)));
}

std::vector<TMediaInfo*> TTrackListForm::RowsLikeCurrent() const {
    std::vector<TMediaInfo*> alike;
    if (!item_ || !context_.Ports.TaskList) return alike;
    for (TMediaInfo* other : context_.Ports.TaskList->SelectedItems())
        if (other != item_ && !other->Converting && SameTrackLayout(*other, *item_))
            alike.push_back(other);
    return alike;
}

void TTrackListForm::Change(const std::function<void(TMediaInfo&)>& change) {
    if (!item_ || item_->Converting) return;
    change(*item_);
    for (TMediaInfo* other : RowsLikeCurrent()) change(*other);
    if (context_.Ports.TaskList) context_.Ports.TaskList->RefreshTrackSummaries();
    // A burn chosen for one track unsets another's: every line shows its choice again.
    Refresh();
}
