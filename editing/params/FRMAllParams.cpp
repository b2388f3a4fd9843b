#include "editing/params/FRMAllParams.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "PfDataAdapter.h"
#include "editing/params/FRMParamAudio.h"
#include "editing/params/FRMParamCommon.h"
#include "editing/params/FRMParamMetadata.h"
#include "editing/params/FRMParamVideo.h"
#include "editing/params/SectionBar.h"
#include "editing/params/SelectionEdit.h"
#include "shell/kit/ShellContext.h"

namespace {

constexpr int kHeaderHeight = 33, kFooterHeight = 24, kSplitterWidth = 3;
// Follows from the order of the AddSection calls in BuildSections; a section added before the tags
// would shift it.
constexpr int kMetadataSection = 3;

}  // namespace

TAllParamsFrm::TAllParamsFrm(QWidget* parent, TShellContext& context)
    : QFrame(parent), context_(context) {
    setObjectName("AllParamsFrm");
    auto* header = new QLabel(QCoreApplication::translate("Window", "详细转换参数设置"), this);
    header->setObjectName("panelAPHeader");
    header->setFixedHeight(kHeaderHeight);
    header->setAlignment(Qt::AlignCenter);
    auto* footer = new QFrame(this);
    footer->setObjectName("panelAPFooter");
    footer->setMinimumHeight(kFooterHeight);
    // The footer grows by the lines of the note on the selection.
    lblSelectionNote = new QLabel(footer);
    lblSelectionNote->setObjectName("lblSelectionNote");
    lblSelectionNote->setWordWrap(true);
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(8, 2, 8, 2);
    footerLayout->addWidget(lblSelectionNote);
    lblSelectionNote->hide();
    auto* content = new QScrollArea(this);
    content->setObjectName("scrlbxAPContent");
    content->setFrameShape(QFrame::NoFrame);
    content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setWidgetResizable(true);
    sfrmbrParams = new TSectionBar(content);
    sfrmbrParams->setObjectName("sfrmbrParams");
    content->setWidget(sfrmbrParams);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(content, 1);
    layout->addWidget(footer);
    BuildSections();

    context_.Ports.AllParams = this;
    context_.Hub.RegisterItemSlot(TItemSlot::AllParams,
                                  [this](TMediaInfo* item) { OnItemChanged(item); });
    context_.Hub.RegisterProfileSlot(TProfileSlot::AllParams,
                                     [this](const TProfile* p) { OnProfileChanged(p); });
    context_.Hub.RegisterSelectionSlot(TItemSlot::AllParams, [this] { ShowSelectionNote(); });
}

TAllParamsFrm::~TAllParamsFrm() {
    context_.Hub.RegisterItemSlot(TItemSlot::AllParams, {});
    context_.Hub.RegisterProfileSlot(TProfileSlot::AllParams, {});
    context_.Hub.RegisterSelectionSlot(TItemSlot::AllParams, {});
    if (context_.Ports.AllParams == this) context_.Ports.AllParams = nullptr;
}

void TAllParamsFrm::BuildSections() {
    commonFrame_ = new TParamCommonFrm(sfrmbrParams, context_);
    videoFrame_ = new TParamVideoFrm(sfrmbrParams, context_);
    audioFrame_ = new TParamAudioFrm(sfrmbrParams, context_);
    metadataFrame_ = new TParamMetadataFrm(sfrmbrParams);
    sfrmbrParams->AddSection(QCoreApplication::translate("Window", " 一般设置"), commonFrame_);
    sfrmbrParams->AddSection(QCoreApplication::translate("Window", " 视频设置"), videoFrame_);
    sfrmbrParams->AddSection(QCoreApplication::translate("Window", " 音频设置"), audioFrame_);
    sfrmbrParams->AddSection(QCoreApplication::translate("Window", " 标签数据设置"),
                             metadataFrame_);
    sfrmbrParams->SetSectionVisible(kMetadataSection, false);
    for (int i = 0; i < kMetadataSection; ++i) sfrmbrParams->SetOpen(i, true);
}

// Without an item or a profile the tags section keeps its last visibility.
void TAllParamsFrm::ShowMetadataSection() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    if (item && item->Profile)
        sfrmbrParams->SetSectionVisible(kMetadataSection, item->Profile->Metadata != nullptr);
}

// With clear false the entries stay and just the enabled state changes. The tags frame is left out
// because it has no controls.
void TAllParamsFrm::ResetSections(bool clear, bool enabled) {
    commonFrame_->ResetCommonSection(clear, enabled);
    videoFrame_->ResetVideoSection(clear, enabled);
    audioFrame_->ResetAudioSection(clear, enabled);
}

void TAllParamsFrm::FillSections() {
    commonFrame_->FillCommonSection();
    videoFrame_->FillVideoSection();
    audioFrame_->FillAudioSection();
}

void TAllParamsFrm::RefreshVideoSection() {
    videoFrame_->FillVideoSubItems();
}

void TAllParamsFrm::RefreshAudioSection() {
    audioFrame_->FillAudioSubItemData();
}

void TAllParamsFrm::ShowColumn(bool shown) {
    QWidget* column = parentWidget();
    // isVisibleTo answers for the column even while the window itself is not shown. Leaving when
    // the state already matches keeps the width from changing twice.
    if (!column || column->isVisibleTo(window()) == shown) return;
    // The window grows by the column, so that the task rows keep their width.
    const int change = (column->width() + kSplitterWidth) * (shown ? 1 : -1);
    column->setVisible(shown);
    QWidget* frame = window();
    frame->setFixedWidth(frame->width() + change);
    const QRect outer = frame->frameGeometry();
    if (!shown) {
        // Adds the stored distance to the present position, so a window dragged in the meantime
        // shifts from where it is now.
        frame->move(outer.left() + movedLeft_, outer.top());
        movedLeft_ = 0;
        return;
    }
    // A wider window that would pass the screen's right edge moves left.
    if (const QScreen* screen = frame->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a
        // window 1203 wide at 900 gets min(900, 1920 - 1203) = 717, and movedLeft_ becomes 183.
        // The max keeps the left edge on the screen when the window is wider than the area.
        const int left =
            std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
        movedLeft_ = outer.left() - left;
        frame->move(left, outer.top());
    }
}

void TAllParamsFrm::OnProfileChanged(const TProfile* profile) {
    ShowMetadataSection();
    if (!context_.Hub.CurrentItem() || !profile) return;
    // The reset must come before the fill: FillVideoSection disables its lists for a profile
    // without video codecs, and a later reset would enable them again.
    ResetSections(false, true);
    FillSections();
}

void TAllParamsFrm::ShowSelectionNote() {
    const QString note = SelectionNote(context_);
    lblSelectionNote->setText(note);
    lblSelectionNote->setVisible(!note.isEmpty());
}

void TAllParamsFrm::OnItemChanged(TMediaInfo* item) {
    ShowMetadataSection();
    ShowSelectionNote();
    if (item && item->Profile) {
        ResetSections(false, !item->Converting);
        FillSections();
    } else {
        ResetSections(true, false);
    }
}
