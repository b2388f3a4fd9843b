#include "shell/tasks/FRMVideoList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "PfDataAdapter.h"
#include "UiLanguage.h"
#include "shell/actions/MainActions.h"
#include "shell/kit/ImageList.h"
#include "shell/kit/ShellContext.h"

namespace {

constexpr int kWideBox = 1000, kNarrowName = 150, kWideName = 450;

TClickKind ClickKind(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) return TClickKind::Ctrl;
    if (modifiers & Qt::ShiftModifier) return TClickKind::Shift;
    return TClickKind::Plain;
}

}  // namespace

TVideoListFrm::TVideoListFrm(QWidget* parent, TShellContext& context)
    : QFrame(parent), context_(context) {
    setObjectName("VideoListFrm");
    setAcceptDrops(true);
    LoadArtwork();
    CreateControls();
    scanner_ = std::make_unique<TFolderScanner>(
        [this](const std::vector<std::string>& names) { ProbeFiles(names); }, nullptr);
    prober_ = std::make_unique<TFileProber>(
        TVideoItemFrm::kThumbnailSize, [this](TProbedFile& file) { AddProbed(file); }, nullptr);
    ConnectEncoder();
    context_.Ports.TaskList = this;
    context_.Hub.RegisterProfileSlot(TProfileSlot::TaskList,
                                     [this](const TProfile* p) { ApplyProfileToSelection(p); });
    if (!encoder_.AVLibLoaded() &&
        !encoder_.LoadAVLib(context_.Hub.StartFolder() + context_.Hub.LibraryFolderName()))
        context_.Hub.LogLine(encoder_.LastErrMsg());
}

TVideoListFrm::~TVideoListFrm() {
    context_.Hub.RegisterProfileSlot(TProfileSlot::TaskList, {});
    if (context_.Ports.TaskList == this) context_.Ports.TaskList = nullptr;
    if (RowOf(context_.Hub.CurrentItem())) context_.Hub.SetCurrentItem(nullptr);
    context_.Hub.SetSelectedItems({});
}

void TVideoListFrm::LoadArtwork() {
    const QString folder = ResourceFolder();
    const TImageList controls(folder, "Controls", 11);
    artwork_.Profile = QPixmap(folder + "mp4.png");
    artwork_.EffectView = controls.Icon(6);
    artwork_.EffectEdit = controls.Icon(7);
    artwork_.MoveUp = controls.Icon(8);
    artwork_.MoveDown = controls.Icon(9);
    artwork_.Remove = controls.Icon(10);
    artwork_.ShowOutput = TImageList(folder, "Panel", 2).Icon(1);  // the folder of "打开"
}

void TVideoListFrm::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* model = new QStandardItemModel(0, 7, this);
    model->setHorizontalHeaderLabels({QCoreApplication::translate("Window", " 预览"),
                                      QCoreApplication::translate("Window", "文件名称"),
                                      QCoreApplication::translate("Window", "格式"),
                                      QCoreApplication::translate("Window", "总计时长"),
                                      QCoreApplication::translate("Window", "转换方案"),
                                      QCoreApplication::translate("Window", "输出大小"),
                                      QCoreApplication::translate("Window", "状态")});
    shdrcntrlHeader_ = new QHeaderView(Qt::Horizontal, this);
    shdrcntrlHeader_->setObjectName("shdrcntrlHeader");
    shdrcntrlHeader_->setModel(model);
    shdrcntrlHeader_->setSectionsClickable(false);
    shdrcntrlHeader_->setSectionResizeMode(QHeaderView::Fixed);
    shdrcntrlHeader_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shdrcntrlHeader_->setStretchLastSection(false);
    shdrcntrlHeader_->setFixedHeight(24);
    const int widths[] = {columns_.Preview, columns_.Name, columns_.Format, columns_.Length,
                          columns_.Profile, columns_.Size, columns_.Status};
    for (int column = 0; column < 7; ++column)
        shdrcntrlHeader_->resizeSection(column, widths[column]);
    layout->addWidget(shdrcntrlHeader_);

    scrlbxVLContent_ = new QScrollArea(this);
    scrlbxVLContent_->setObjectName("scrlbxVLContent");
    scrlbxVLContent_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrlbxVLContent_->setWidgetResizable(false);
    content_ = new QWidget;
    content_->setObjectName("VLContent");
    scrlbxVLContent_->setWidget(content_);
    scrlbxVLContent_->verticalScrollBar()->setSingleStep(TVideoItemFrm::kRowHeight);
    scrlbxVLContent_->installEventFilter(this);
    layout->addWidget(scrlbxVLContent_, 1);

    const QString folder = ResourceFolder();
    imgGuideInfo_ = new QLabel(scrlbxVLContent_->viewport());
    imgGuideInfo_->setObjectName("imgGuideInfo");
    // The guides are pictures of text, drawn in both languages.
    const QString language = ChineseLanguage() ? "" : "-en";
    imgGuideInfo_->setPixmap(QPixmap(folder + "guide-info" + language + ".png"));
    imgGuideInfo_->adjustSize();
    imgIdxpic_ = new QLabel(scrlbxVLContent_->viewport());
    imgIdxpic_->setObjectName("imgIdxpic");
    imgIdxpic_->setPixmap(QPixmap(folder + "guide-index" + language + ".png"));
    imgIdxpic_->adjustSize();

    lblAddProgress_ = new QLabel(this);
    lblAddProgress_->setObjectName("lblAddProgress");
    lblAddProgress_->hide();
    layout->addWidget(lblAddProgress_);
}

bool TVideoListFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrlbxVLContent_ && event->type() == QEvent::Resize) {
        ApplyColumnRule();
        LayOutFrom(0);
    }
    return QFrame::eventFilter(watched, event);
}

void TVideoListFrm::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOutFrom(0);
}

void TVideoListFrm::ApplyColumnRule() {
    const int name = scrlbxVLContent_->width() <= kWideBox ? kNarrowName : kWideName;
    if (name == columns_.Name) return;
    columns_.Name = name;
    shdrcntrlHeader_->resizeSection(1, name);
    for (TVideoItemFrm* row : rows_) row->SetColumnWidths(columns_);
}

void TVideoListFrm::LayOutFrom(int position) {
    const int width = std::max(scrlbxVLContent_->viewport()->width(), TVideoItemFrm::kRowWidth);
    content_->resize(width, int(rows_.size()) * TVideoItemFrm::kRowHeight);
    // The rows above keep their places and, unless the width changed, their size: touching
    // them all for every row added made adding a large folder slow down row by row.
    if (width != laidOutWidth_) position = 0;
    laidOutWidth_ = width;
    for (size_t i = size_t(std::max(position, 0)); i < rows_.size(); ++i)
        rows_[i]->setGeometry(0, int(i) * TVideoItemFrm::kRowHeight, width,
                              TVideoItemFrm::kRowHeight);
    imgGuideInfo_->move(0, 0);
    imgIdxpic_->move(0, scrlbxVLContent_->viewport()->height() - imgIdxpic_->height());
}

void TVideoListFrm::ConnectRow(TVideoItemFrm* row) {
    connect(row, &TVideoItemFrm::SelectPressed, this,
            [this](TVideoItemFrm* r, Qt::KeyboardModifiers m) { r->SetHighlight(Select(r, m)); });
    connect(row, &TVideoItemFrm::RemoveClicked, this, &TVideoListFrm::RemoveRow);
    connect(row, &TVideoItemFrm::MoveUpClicked, this, &TVideoListFrm::MoveUp);
    connect(row, &TVideoItemFrm::MoveDownClicked, this, &TVideoListFrm::MoveDown);
    connect(row, &TVideoItemFrm::ProfileClicked, this, [this](TVideoItemFrm*, QPoint pos) {
        context_.State.OpenedFromRow = true;
        context_.State.ChooserPos = pos;
        context_.Actions.actPopupCvtWnd->trigger();
    });
    connect(row, &TVideoItemFrm::ThumbnailClicked, this, [this](TVideoItemFrm* r) {
        context_.State.DetailText = r->MediaInfo().InfoText;
        context_.Actions.actItemProperty->trigger();
    });
    connect(row, &TVideoItemFrm::EffectClicked, this,
            [this] { context_.Actions.actClip->trigger(); });
    connect(row, &TVideoItemFrm::TracksClicked, this,
            [this] { context_.Actions.actTracks->trigger(); });
    connect(row, &TVideoItemFrm::LogLine, this,
            [this](const QString& line) { context_.Hub.LogLine(line.toStdString()); });
}

// ---- Selection

std::vector<std::string> TVideoListFrm::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (const TVideoItemFrm* row : rows_) keys.push_back(row->ItemKey());
    return keys;
}

TVideoItemFrm* TVideoListFrm::RowOf(const std::string& key) const {
    for (TVideoItemFrm* row : rows_)
        if (row->ItemKey() == key) return row;
    return nullptr;
}

TVideoItemFrm* TVideoListFrm::RowOf(const TMediaInfo* item) const {
    if (!item) return nullptr;
    for (TVideoItemFrm* row : rows_)
        if (&row->MediaInfo() == item) return row;
    return nullptr;
}

int TVideoListFrm::PositionOf(const TVideoItemFrm* row) const {
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

void TVideoListFrm::SetCurrentRow(TVideoItemFrm* row) {
    context_.Hub.SetCurrentItem(row ? &row->MediaInfo() : nullptr);
}

void TVideoListFrm::RefreshHighlights() {
    for (TVideoItemFrm* row : rows_) {
        const bool selected = selection_.Contains(row->ItemKey());
        if (row->Highlighted() != selected) row->SetHighlight(selected);
    }
    // The panels and the actions follow the selection through the hub.
    std::vector<TMediaInfo*> items;
    for (const std::string& key : selection_.Keys())
        if (TVideoItemFrm* row = RowOf(key)) items.push_back(&row->MediaInfo());
    context_.Hub.SetSelectedItems(std::move(items));
}

void TVideoListFrm::ClearSelection() {
    selection_.Clear();
    RefreshHighlights();
    FollowSelection();
}

void TVideoListFrm::FollowSelection() {
    const TVideoItemFrm* current = RowOf(context_.Hub.CurrentItem());
    if (current && !selection_.Contains(current->ItemKey())) SetCurrentRow(nullptr);
}

bool TVideoListFrm::Select(TVideoItemFrm* row, Qt::KeyboardModifiers modifiers) {
    if (PositionOf(row) < 0) return false;
    const TVideoItemFrm* current = RowOf(context_.Hub.CurrentItem());
    const TClickResult result = selection_.Click(Keys(), row->ItemKey(), ClickKind(modifiers),
                                                 current ? current->ItemKey() : std::string());
    if (result.Cleared) {
        // The selection's own rows are shown again below; the panels start empty.
        if (TQuickParamsPort* quick = context_.Ports.QuickParams)
            quick->ResetControlsState(false, false);
    }
    RefreshHighlights();
    if (result.CurrentChanged) SetCurrentRow(RowOf(result.Current));
    return result.Selected;
}

void TVideoListFrm::SelectAll() {
    const std::string topmost = selection_.SelectAll(Keys());
    RefreshHighlights();
    if (!topmost.empty()) SetCurrentRow(RowOf(topmost));
}

void TVideoListFrm::UnselectAll() {
    const bool hadSelection = !selection_.Empty();
    selection_.Clear();
    RefreshHighlights();
    if (hadSelection) SetCurrentRow(nullptr);
}

// ---- Removing and moving

bool TVideoListFrm::Removable(const TVideoItemFrm* row) const {
    if (row->MediaInfo().Converting) return false;
    for (const auto& [task, taskRow] : taskMap_)
        if (taskRow == row) return false;  // queued, its conversion not yet reported
    return true;
}

void TVideoListFrm::FreeRow(TVideoItemFrm* row) {
    samplers_.Drop(row->ItemKey());
    selection_.Remove(row->ItemKey());
    // The hub must not keep an item that is gone.
    if (context_.Hub.CurrentItem() == &row->MediaInfo()) SetCurrentRow(nullptr);
    rows_.erase(std::find(rows_.begin(), rows_.end(), row));
    row->hide();
    row->deleteLater();  // it may be the sender of the click that removes it
}

void TVideoListFrm::RemoveRow(TVideoItemFrm* row) {
    const int position = PositionOf(row);
    if (position < 0 || !Removable(row)) return;
    FreeRow(row);
    RefreshHighlights();
    if (selection_.Empty() && context_.Hub.CurrentItem()) SetCurrentRow(nullptr);
    LayOutFrom(position);
}

void TVideoListFrm::RemoveSelected() {
    int first = -1;
    for (const std::string& key : std::vector<std::string>(selection_.Keys())) {
        TVideoItemFrm* row = RowOf(key);
        if (!row || !Removable(row)) continue;
        const int position = PositionOf(row);
        first = first < 0 ? position : std::min(first, position);
        FreeRow(row);
    }
    if (first < 0) return;
    RefreshHighlights();
    if (selection_.Empty() && context_.Hub.CurrentItem()) SetCurrentRow(nullptr);
    LayOutFrom(first);
}

void TVideoListFrm::ClearList() {
    scanner_->Cancel();
    prober_->Cancel();
    if (queue_) queue_->DropRestore();
    addTotal_ = addDone_ = addAccepted_ = 0;
    refused_.clear();
    ShowAddProgress();
    for (TVideoItemFrm* row : std::vector<TVideoItemFrm*>(rows_))
        if (Removable(row)) FreeRow(row);
    selection_.Clear();
    RefreshHighlights();
    SetCurrentRow(nullptr);
    LayOutFrom(0);
}

void TVideoListFrm::Swap(int upper) {
    std::swap(rows_[size_t(upper)], rows_[size_t(upper) + 1]);
    LayOutFrom(upper);
}

void TVideoListFrm::MoveUp(TVideoItemFrm* row) {
    const int position = PositionOf(row);
    if (position > 0) Swap(position - 1);
}

void TVideoListFrm::MoveDown(TVideoItemFrm* row) {
    const int position = PositionOf(row);
    if (position >= 0 && position + 1 < int(rows_.size())) Swap(position);
}

// ---- Profiles, sizes and effects

void TVideoListFrm::ApplyProfileToSelection(const TProfile* profile) {
    if (!profile) return;
    if (context_.State.OpenedFromRow) {
        TVideoItemFrm* row = RowOf(context_.Hub.CurrentItem());
        if (row && !row->MediaInfo().Converting) row->ApplyProfile(*profile);
        return;
    }
    for (const std::string& key : selection_.Keys()) {
        TVideoItemFrm* row = RowOf(key);
        if (!row) continue;
        if (row->MediaInfo().Converting) break;
        row->ApplyProfile(*profile);
    }
}

void TVideoListFrm::RefreshSizes() {
    // A panel's change reaches the selected rows that share the current row's profile.
    if (TVideoItemFrm* row = RowOf(context_.Hub.CurrentItem())) row->UpdateSizeEstimate();
    for (const std::string& key : selection_.Keys())
        if (TVideoItemFrm* row = RowOf(key); row && &row->MediaInfo() != context_.Hub.CurrentItem())
            row->UpdateSizeEstimate();
}

std::vector<TMediaInfo*> TVideoListFrm::SelectedItems() {
    std::vector<TMediaInfo*> items;
    for (const std::string& key : selection_.Keys())
        if (TVideoItemFrm* row = RowOf(key)) items.push_back(&row->MediaInfo());
    return items;
}

void TVideoListFrm::RefreshTrackSummaries() {
    for (TVideoItemFrm* row : rows_) row->ShowTrackSummary();
}

void TVideoListFrm::UpdateEffectButton(bool hasEffects) {
    TVideoItemFrm* row = RowOf(context_.Hub.CurrentItem());
    if (!row || row->MediaInfo().Converting) return;
    row->ShowEffectButton(hasEffects);
    row->UpdateSizeEstimate();
}
