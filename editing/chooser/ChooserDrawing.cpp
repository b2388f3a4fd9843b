#include "editing/chooser/ChooserDrawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "CatalogText.h"
#include "ItemList.h"
#include "ParamChoices.h"
#include "PlainText.h"
#include "Profile.h"

namespace {

// The heights leave equal space around the pictures: 5 + 24 + 5 = 34 for a category's icon and 4 +
// 36 + 4 = 44 for a profile's picture.
constexpr int kCategoryHeight = 34, kProfileHeight = 44;
constexpr int kIconSize = 24, kPictureSize = 36;
constexpr int kWholeDescriptionWidth = 450, kDescriptionUnits = 48;
const QColor kSelected(0x7F, 0xC1, 0xFF);

bool IsSelected(const QStyleOptionViewItem& option) {
    return option.state & QStyle::State_Selected;
}

// Writes text with its top-left corner at (x, y), as the entries place their lines.
void WriteAt(QPainter* painter, int x, int y, const QString& text) {
    // drawText takes the baseline, so the ascent is added: at y = 7 with an ascent of 11 the
    // baseline lies at 18.
    painter->drawText(QPoint(x, y + painter->fontMetrics().ascent()), text);
}

}  // namespace

QString DescriptionLine(const QString& description, const QFontMetrics& windowFont) {
    if (windowFont.horizontalAdvance(description) <= kWholeDescriptionWidth) return description;
    QString cut = QString::fromStdString(CutToUnits(description.toStdString(), kDescriptionUnits));
    // A word of Latin letters or digits is never split: the cut goes back to its start. Han
    // text has a word boundary between any two characters.
    auto inWord = [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x0250; };
    int end = int(cut.size());
    if (end < description.size() && inWord(description[end])) {
        int start = end;
        while (start > 0 && inWord(cut[start - 1])) --start;
        if (start > 0) end = start;
    }
    // No blank or dangling punctuation before the dots.
    while (end > 0 && (cut[end - 1].isSpace() || cut[end - 1].isPunct())) --end;
    return cut.left(end) + "..";
}

TCategoryDelegate::TCategoryDelegate(QObject* parent, const TImageList& icons)
    : QStyledItemDelegate(parent), icons_(icons) {}

void TCategoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect r = option.rect;
    const TStringList parts = SplitItemList(index.data().toString().toStdString());
    // An entry with too few parts reads as empty text instead of indexing past the end. Part 1 is
    // the icon's number and part 2 the text drawn.
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    painter->save();
    painter->fillRect(r, Qt::white);
    painter->setPen(QColor(0x77, 0x77, 0x77));
    if (IsSelected(option)) {
        painter->fillRect(QRect(QPoint(r.left() + 24, r.top()), r.bottomRight()), kSelected);
        painter->setPen(Qt::black);
    }
    // An icon that is no number, or none of the list's, leaves its place empty.
    int iconWidth = 0;
    if (const std::optional<int> icon = WholeNumber(part(1));
        icon && *icon >= 0 && *icon < icons_.Count()) {
        icons_.Icon(*icon).paint(painter, r.left() + 4, r.top() + 5, kIconSize, kIconSize);
        iconWidth = kIconSize;
    }
    // The text moves left when there is no icon: it starts 24 + 14 = 38 pixels into the row with
    // one and 14 without.
    WriteAt(painter, r.left() + iconWidth + 14, r.top() + 7, QString::fromStdString(part(2)));
    painter->restore();
}

QSize TCategoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kCategoryHeight);
}

// The picture is scaled once here rather than at every paint, and keeps its proportions: 72 x 48
// becomes 36 x 24. A null picture is kept as it is, since there is nothing to scale.
TProfileDelegate::TProfileDelegate(QObject* parent, const QPixmap& picture, const QFont& windowFont)
    : QStyledItemDelegate(parent),
      picture_(picture.isNull() ? picture
                                : picture.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation)),
      windowFont_(windowFont) {}

void TProfileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The item holds a bare pointer, so the profile must live as long as its row can be painted. A
    // row without one is just filled white.
    const auto* profile = static_cast<const TProfile*>(index.data(kProfileRole).value<void*>());
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, Qt::white);
    if (profile) {
        painter->setPen(QColor(0x5B, 0x5B, 0x5B));
        if (IsSelected(option)) {
            painter->fillRect(QRect(QPoint(r.left() + 40, r.top()), r.bottomRight()), kSelected);
            painter->setPen(Qt::black);
        }
        if (!picture_.isNull()) painter->drawPixmap(r.left() + 4, r.top() + 4, picture_);
        // A null picture has width 0, so the text then starts at 10 instead of 46 for a picture 36
        // pixels wide.
        const int x = r.left() + picture_.width() + 10;
        WriteAt(painter, x, r.top() + 6, QString::fromStdString(ShownName(*profile)));
        WriteAt(painter, x, r.top() + 25,
                DescriptionLine(QString::fromStdString(ShownDescription(*profile)),
                                QFontMetrics(windowFont_)));
    }
    painter->restore();
}

QSize TProfileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kProfileHeight);
}
