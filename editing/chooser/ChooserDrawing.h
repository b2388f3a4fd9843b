#pragma once
// How the profile chooser draws its entries: a category with its icon and view name, a profile
// with its picture, full name and description.

#include <QPixmap>
#include <QStyledItemDelegate>

#include "shell/kit/ImageList.h"

class QFontMetrics;

// Entries carry their profile in this role.
inline constexpr int kProfileRole = Qt::UserRole + 1;

// The description as the second line shows it: whole when it measures at most 450 pixels in
// the window's font, otherwise cut to at most 48 units at a word's end and followed by "..".
QString DescriptionLine(const QString& description, const QFontMetrics& windowFont);

class TCategoryDelegate : public QStyledItemDelegate {
  public:
    TCategoryDelegate(QObject* parent, const TImageList& icons);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    const TImageList& icons_;
};

class TProfileDelegate : public QStyledItemDelegate {
  public:
    // windowFont measures the descriptions; a null picture leaves the entries without one.
    TProfileDelegate(QObject* parent, const QPixmap& picture, const QFont& windowFont);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    QPixmap picture_;
    QFont windowFont_;
};
