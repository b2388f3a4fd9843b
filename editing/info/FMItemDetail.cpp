#include "editing/info/FMItemDetail.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 464, kHeight = 262;

}  // namespace

TItemDetailFM::TItemDetailFM(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName("ItmDetailFM");
    setWindowTitle(QCoreApplication::translate("Window", "媒体文件信息"));
    setFixedSize(kWidth, kHeight);
    mmoMdInfo = new QPlainTextEdit(QCoreApplication::translate("Window", "暂无信息"), this);
    mmoMdInfo->setObjectName("mmoMdInfo");
    mmoMdInfo->setFrameShape(QFrame::NoFrame);
    // Display only, yet scrollable: a disabled memo could not show a long text's end.
    mmoMdInfo->setReadOnly(true);
    mmoMdInfo->setTextInteractionFlags(Qt::NoTextInteraction);
    mmoMdInfo->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mmoMdInfo);
}

void TItemDetailFM::ShowInfo(const std::string& text) {
    // The probe ends its lines with CR LF; the memo keeps one line break for each.
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    mmoMdInfo->setPlainText(text.empty() ? QString("No Datas") : shown);
}

void TItemDetailFM::showEvent(QShowEvent* event) {
    if (const QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    QWidget::showEvent(event);
}
