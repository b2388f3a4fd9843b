#include "shell/tracks/TrackTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>

#include "TrackSummary.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Flag(bool set) {
    return set ? QCoreApplication::translate("Window", "是") : QString();
}

QString LanguageOf(const TSourceTrack& track) {
    return track.Language.empty() ? QCoreApplication::translate("Window", "未知")
                                  : Text(track.Language);
}

// Columns: choice, number, language, format, channels or forced, name, default, note.
enum TColumn { Choice, Number, Language, Format, Detail, Name, Default, Note, ColumnCount };

constexpr int kChoiceWidth = 74, kNameWidth = 110;

}  // namespace

TTrackTable::TTrackTable(TTrackKind kind, const char* name, QWidget* parent)
    : QTableWidget(parent), kind_(kind) {
    setObjectName(name);
    setColumnCount(ColumnCount);
    const bool audio = kind == TTrackKind::Audio;
    setHorizontalHeaderLabels({audio ? QCoreApplication::translate("Window", "保留")
                                     : QCoreApplication::translate("Window", "用法"),
                               "#", QCoreApplication::translate("Window", "语言"),
                               audio ? QCoreApplication::translate("Window", "编码")
                                     : QCoreApplication::translate("Window", "格式"),
                               audio ? QCoreApplication::translate("Window", "声道")
                                     : QCoreApplication::translate("Window", "强制"),
                               QCoreApplication::translate("Window", "名称"),
                               QCoreApplication::translate("Window", "默认"),
                               QCoreApplication::translate("Window", "说明")});
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    // The facts take the room their texts need, headers included, in either language.
    for (int column = Number; column < Note; ++column)
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(Choice, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Fixed);
    setColumnWidth(Choice, kChoiceWidth);
    setColumnWidth(Name, kNameWidth);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
}

void TTrackTable::Show(const TMediaInfo* item) {
    std::vector<TSourceTrack> tracks;
    if (item)
        for (const TSourceTrack& track : item->Tracks)
            if (track.Kind == kind_) tracks.push_back(track);
    const bool same = item && item == shown_ && tracks.size() == tracks_.size() &&
                      std::equal(tracks.begin(), tracks.end(), tracks_.begin(),
                                 [](const TSourceTrack& a, const TSourceTrack& b) {
                                     return a.Index == b.Index && a.Codec == b.Codec;
                                 });
    shown_ = item;
    if (!same) {
        setRowCount(0);
        tracks_ = std::move(tracks);
        for (const TSourceTrack& track : tracks_) AddLine(track);
    }
    if (item)
        for (int line = 0; line < rowCount(); ++line) ShowChoice(line, *item);
}

void TTrackTable::AddLine(const TSourceTrack& track) {
    const int line = rowCount();
    insertRow(line);
    const bool audio = kind_ == TTrackKind::Audio;
    const QString cells[ColumnCount] = {
        {},
        QString::number(track.Index),
        LanguageOf(track),
        Text(audio ? track.Codec : SubtitleFormatName(track)),
        audio ? (track.Channels > 0 ? QString::number(track.Channels) : QString())
              : Flag(track.Forced),
        Text(track.Title),
        Flag(track.Default),
        {}};
    for (int column = Number; column < ColumnCount; ++column) {
        auto* cell = new QTableWidgetItem(cells[column]);
        cell->setToolTip(cells[column]);
        if (column == Note) cell->setForeground(QColor(0xb0, 0x40, 0x00));
        setItem(line, column, cell);
    }
    setCellWidget(line, Choice, ChoiceCell(track));
}

void TTrackTable::ShowChoice(int line, const TMediaInfo& item) {
    const TSourceTrack& track = tracks_[size_t(line)];
    const TTrackUse use = TrackUseOf(item, track);
    QWidget* cell = cellWidget(line, Choice);
    if (auto* box = cell->findChild<QCheckBox*>()) {
        const QSignalBlocker quiet(box);
        box->setChecked(use == TTrackUse::Keep);
    } else if (auto* choice = qobject_cast<QComboBox*>(cell)) {
        choice->setCurrentIndex(choice->findData(int(use)));
    }
    const QString note = Text(TrackNoteText(item, track));
    this->item(line, Note)->setText(note);
    this->item(line, Note)->setToolTip(note);
}

QWidget* TTrackTable::ChoiceCell(const TSourceTrack& track) {
    const QString index = QString::number(track.Index);
    if (kind_ == TTrackKind::Audio) {
        auto* holder = new QWidget;
        auto* box = new QCheckBox(holder);
        box->setObjectName("chkAudioKeep_" + index);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box, 0, Qt::AlignCenter);
        connect(box, &QCheckBox::toggled, this, [this, track](bool kept) {
            if (onChanged_) onChanged_(track, kept ? TTrackUse::Keep : TTrackUse::Drop);
        });
        return holder;
    }
    auto* choice = new QComboBox;
    choice->setObjectName("cbbSubtitleUse_" + index);
    choice->addItem(QCoreApplication::translate("Window", "保留"), int(TTrackUse::Keep));
    choice->addItem(QCoreApplication::translate("Window", "不保留"), int(TTrackUse::Drop));
    choice->addItem(QCoreApplication::translate("Window", "烧录"), int(TTrackUse::Burn));
    connect(choice, &QComboBox::activated, this, [this, track, choice](int at) {
        if (onChanged_) onChanged_(track, TTrackUse(choice->itemData(at).toInt()));
    });
    return choice;
}
