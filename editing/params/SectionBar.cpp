#include "editing/params/SectionBar.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 26;

}  // namespace

TSectionBar::TSectionBar(QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addStretch(1);
}

int TSectionBar::AddSection(const QString& title, QWidget* frame) {
    const int index = int(sections_.size());
    auto* button = new QToolButton(this);
    button->setObjectName(QString("sectionTitle%1").arg(index));
    button->setProperty("sectionTitle", true);
    button->setText(title);
    button->setCheckable(true);
    button->setFixedHeight(kTitleHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(Qt::RightArrow);
    frame->setParent(this);
    frame->hide();
    // Inserting before the last item keeps the stretch at the bottom, so sections stay packed at
    // the top.
    layout_->insertWidget(layout_->count() - 1, button);
    layout_->insertWidget(layout_->count() - 1, frame, 0, Qt::AlignHCenter);
    sections_.push_back({button, frame});
    connect(button, &QToolButton::toggled, this,
            [this, index](bool open) { SetOpen(index, open); });
    return index;
}

void TSectionBar::SetSectionVisible(int index, bool visible) {
    TSection& section = sections_.at(size_t(index));
    section.Title->setVisible(visible);
    section.Frame->setVisible(visible && section.Title->isChecked());
}

bool TSectionBar::SectionVisible(int index) const {
    // isHidden looks at the title's own flag; isVisible would also be false while the bar or its
    // window is not shown.
    return !sections_.at(size_t(index)).Title->isHidden();
}

void TSectionBar::SetOpen(int index, bool open) {
    TSection& section = sections_.at(size_t(index));
    // A changed check state emits toggled, which calls SetOpen again with the same value; that
    // inner call changes nothing, so it ends there.
    section.Title->setChecked(open);
    section.Title->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    section.Frame->setVisible(open && !section.Title->isHidden());
}

bool TSectionBar::IsOpen(int index) const {
    return sections_.at(size_t(index)).Title->isChecked();
}
