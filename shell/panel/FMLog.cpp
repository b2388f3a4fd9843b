#include "shell/panel/FMLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/panel/LogHistory.h"

namespace {

struct TLevelChoice {
    const char* Entry;
    int Level;
};
constexpr TLevelChoice kLevelChoices[] = {{QT_TRANSLATE_NOOP("Window", "错误"), 3},
                                          {QT_TRANSLATE_NOOP("Window", "警告"), 4},
                                          {QT_TRANSLATE_NOOP("Window", "信息"), 5},
                                          {QT_TRANSLATE_NOOP("Window", "详细"), 6},
                                          {QT_TRANSLATE_NOOP("Window", "调试"), 7}};

}  // namespace

TLogForm::TLogForm(QWidget* owner, const TLogHistory& history) : QDialog(owner), history_(history) {
    setObjectName("LogForm");
    setWindowTitle(QCoreApplication::translate("Window", "操作日志"));
    resize(720, 420);
    cbbLogLevel_ = new QComboBox(this);
    cbbLogLevel_->setObjectName("cbbLogLevel");
    for (const TLevelChoice& choice : kLevelChoices)
        cbbLogLevel_->addItem(QCoreApplication::translate("Window", choice.Entry), choice.Level);
    cbbLogLevel_->setCurrentIndex(int(std::size(kLevelChoices)) - 1);
    chkLibraryLines_ = new QCheckBox(QCoreApplication::translate("Window", "显示程序库消息"), this);
    chkLibraryLines_->setObjectName("chkLibraryLines");
    chkLibraryLines_->setChecked(true);
    btnCopyLog_ = new QPushButton(QCoreApplication::translate("Window", "复制"), this);
    btnCopyLog_->setObjectName("btnCopyLog");
    btnCopyLog_->setToolTip(QCoreApplication::translate("Window", "复制显示的全部日志"));
    mmoWholeLog_ = new QPlainTextEdit(this);
    mmoWholeLog_->setObjectName("mmoWholeLog");
    mmoWholeLog_->setReadOnly(true);
    mmoWholeLog_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QCoreApplication::translate("Window", "显示级别:"), this));
    bar->addWidget(cbbLogLevel_);
    bar->addWidget(chkLibraryLines_);
    bar->addStretch(1);
    bar->addWidget(btnCopyLog_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(mmoWholeLog_, 1);

    connect(cbbLogLevel_, &QComboBox::currentIndexChanged, this, [this] { ShowAll(); });
    connect(chkLibraryLines_, &QCheckBox::toggled, this, [this] { ShowAll(); });
    connect(btnCopyLog_, &QPushButton::clicked, this, [this] { CopyShown(); });
    connect(&history_, &TLogHistory::Added, this, [this](const TLogEntry& e) { Append(e); });
    ShowAll();
}

int TLogForm::ShownLevel() const {
    return cbbLogLevel_->currentData().toInt();
}

void TLogForm::ShowAll() {
    mmoWholeLog_->setPlainText(history_.Text(ShownLevel(), chkLibraryLines_->isChecked()));
    // The newest line in view, read from its start.
    mmoWholeLog_->moveCursor(QTextCursor::End);
    mmoWholeLog_->moveCursor(QTextCursor::StartOfLine);
}

void TLogForm::Append(const TLogEntry& entry) {
    if (TLogHistory::Shown(entry, ShownLevel(), chkLibraryLines_->isChecked()))
        mmoWholeLog_->appendPlainText(entry.Text);
}

void TLogForm::CopyShown() {
    QApplication::clipboard()->setText(mmoWholeLog_->toPlainText());
}
