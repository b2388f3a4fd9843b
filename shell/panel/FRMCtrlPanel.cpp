#include "shell/panel/FRMCtrlPanel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "CatalogText.h"
#include "PfDataAdapter.h"
#include "shell/actions/MainActions.h"
#include "shell/kit/AtOnceSetting.h"
#include "shell/kit/Messages.h"
#include "shell/kit/ShellContext.h"
#include "shell/kit/ShellDialogs.h"
#include "shell/panel/OutputFolderSetting.h"

namespace {

constexpr int kWidth = 486, kHeight = 116, kOutputFolderLength = 255;
constexpr char kBadFolder[] = QT_TRANSLATE_NOOP("Window", "路径不存在或发生错误!");

bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TCtrlPanelFrm::TCtrlPanelFrm(QWidget* parent, TShellContext& context)
    : QFrame(parent), context_(context), images_(ResourceFolder(), "Panel", 2) {
    setObjectName("CtrlPanelFrm");
    setMinimumWidth(kWidth);
    setFixedHeight(kHeight);

    edtProfileName = new QLineEdit(this);
    edtProfileName->setObjectName("edtProfileName");
    edtProfileName->setReadOnly(true);
    edtProfileName->setCursor(Qt::PointingHandCursor);
    edtProfileName->installEventFilter(this);
    btnOpenCvtWnd = new QToolButton(this);
    btnOpenCvtWnd->setObjectName("btnOpenCvtWnd");
    btnOpenCvtWnd->setIcon(images_.Icon(0));
    btnOpenCvtWnd->setToolTip(QCoreApplication::translate("Window", "选择转换方案"));

    edtOutputBro = new QLineEdit(this);
    edtOutputBro->setObjectName("edtOutputBro");
    edtOutputBro->setMaxLength(kOutputFolderLength);
    btnOutputBrowse = new QToolButton(this);
    btnOutputBrowse->setObjectName("btnOutputBrowse");
    btnOutputBrowse->setText("...");
    btnOutputOpen =
        new QPushButton(images_.Icon(1), QCoreApplication::translate("Window", "打开"), this);
    btnOutputOpen->setObjectName("btnOutputOpen");
    btnOutputOpen->setToolTip(QCoreApplication::translate("Window", "打开输出文件目录"));

    spnAtOnce = new QSpinBox(this);
    spnAtOnce->setObjectName("spnAtOnce");
    spnAtOnce->setRange(0, kMostAtOnce);
    spnAtOnce->setSpecialValueText(QCoreApplication::translate("Window", "自动"));
    spnAtOnce->setValue(RememberedAtOnce());
    spnAtOnce->setFixedHeight(edtProfileName->sizeHint().height());  // the rows keep their place
    spnAtOnce->setToolTip(QCoreApplication::translate(
        "Window", "同时转换的文件数; 自动: 处理器核心与可用内存容得下的数目, 其余的等待"));

    mmoLog = new QPlainTextEdit(QCoreApplication::translate("Window", "系统操作日志"), this);
    mmoLog->setObjectName("mmoLog");
    mmoLog->setReadOnly(true);
    // One line high: it shows the newest line; the wheel scrolls back.
    mmoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoLog->setFixedHeight(mmoLog->fontMetrics().lineSpacing() + 10);
    // With the default margin Qt counts no whole line in view and scrolls past the last one.
    mmoLog->document()->setDocumentMargin(2);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(
        Label(this, "lblProfileTitle", QCoreApplication::translate("Window", "选择转换方案:")), 0,
        0);
    grid->addWidget(edtProfileName, 0, 1, 1, 2);
    grid->addWidget(btnOpenCvtWnd, 0, 3);
    grid->addWidget(
        Label(this, "lblOutputTitle", QCoreApplication::translate("Window", "输出文件目录:")), 1,
        0);
    // The setting shares the folder's row, so that the profile's row keeps its width.
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(6);
    folderRow->addWidget(edtOutputBro, 1);
    folderRow->addWidget(btnOutputBrowse);
    folderRow->addWidget(btnOutputOpen);
    folderRow->addWidget(
        Label(this, "lblAtOnceTitle", QCoreApplication::translate("Window", "同时转换:")));
    folderRow->addWidget(spnAtOnce);
    grid->addLayout(folderRow, 1, 1, 1, 3);
    grid->addWidget(mmoLog, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    TakeRememberedFolder();
    MakeOutputFolder();
    edtOutputBro->setText(QString::fromStdString(context_.Hub.OutputFolder()));

    connect(btnOpenCvtWnd, &QToolButton::clicked, this, &TCtrlPanelFrm::OpenChooser);
    connect(edtOutputBro, &QLineEdit::editingFinished, this,
            [this] { TakeOutputFolder(edtOutputBro->text()); });
    connect(btnOutputBrowse, &QToolButton::clicked, this, &TCtrlPanelFrm::BrowseOutputFolder);
    connect(btnOutputOpen, &QPushButton::clicked, this, &TCtrlPanelFrm::OpenOutputFolder);
    connect(spnAtOnce, &QSpinBox::valueChanged, this, [](int value) { RememberAtOnce(value); });

    TPfDataAdapter& hub = context_.Hub;
    hub.RegisterProfileSlot(TProfileSlot::ControlPanel,
                            [this](const TProfile* profile) { ShowProfileName(profile); });
    hub.RegisterItemSlot(TItemSlot::ControlPanel,
                         [this](TMediaInfo* item) { ShowItemProfile(item); });
    hub.SetLogSink(
        {[this](const std::string& line) { AppendLogLine(line); },
         [this](const std::string& text) {
             history_.Add(QString::fromStdString(text), false);
             mmoLog->setPlainText(QString::fromStdString(text));
         },
         [this](const std::string& line) { history_.Add(QString::fromStdString(line), true); }});
}

void TCtrlPanelFrm::AppendLogLine(const std::string& line) {
    history_.Add(QString::fromStdString(line), false);
    QScrollBar* lines = mmoLog->verticalScrollBar();
    const int shown = lines->value();
    mmoLog->appendPlainText(QString::fromStdString(line));
    // Qt follows the end only while the last line is in view, which a one-line box soon
    // leaves. Blank lines only space messages out: the message stays in view.
    lines->setValue(line.empty() ? shown : lines->maximum());
}

TCtrlPanelFrm::~TCtrlPanelFrm() {
    TPfDataAdapter& hub = context_.Hub;
    hub.RegisterProfileSlot(TProfileSlot::ControlPanel, {});
    hub.RegisterItemSlot(TItemSlot::ControlPanel, {});
    hub.SetLogSink({});
}

void TCtrlPanelFrm::TakeRememberedFolder() {
    const QString remembered = RememberedOutputFolder();
    if (remembered.isEmpty()) return;
    // Gone since the last run (removed, or on a drive not mounted now): the default stays.
    // Told once the window is up: a message opened while it is being shown comes up before
    // it, and may stay hidden behind it while holding every click.
    if (!IsFolder(remembered)) {
        QTimer::singleShot(0, this, [this] {
            ShowInformation(this, QCoreApplication::translate("Window", kBadFolder));
        });
        return;
    }
    context_.Hub.SetOutputFolder(remembered.toStdString());
}

void TCtrlPanelFrm::MakeOutputFolder() {
    // A first start may lack the documents folder too: every missing level is made.
    const QString output = QString::fromStdString(context_.Hub.OutputFolder());
    if (!IsFolder(output) && !QDir().mkpath(output))
        ShowInformation(this, QCoreApplication::translate("Window", kBadFolder));
}

void TCtrlPanelFrm::ShowProfileName(const TProfile* profile) {
    edtProfileName->setText(profile ? QString::fromStdString(ShownName(*profile)) : QString());
}

void TCtrlPanelFrm::ShowItemProfile(const TMediaInfo* item) {
    if (!item)
        edtProfileName->clear();
    else if (item->Profile)
        edtProfileName->setText(QString::fromStdString(ShownName(*item->Profile)));
    else
        edtProfileName->setText(QCoreApplication::translate("Window", "请为媒体文件选择转换方案"));
}

bool TCtrlPanelFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtProfileName && event->type() == QEvent::MouseButtonPress) OpenChooser();
    return QFrame::eventFilter(watched, event);
}

void TCtrlPanelFrm::OpenChooser() {
    context_.State.OpenedFromRow = false;
    context_.Actions.actPopupCvtWnd->trigger();
}

void TCtrlPanelFrm::TakeOutputFolder(const QString& folder) {
    if (IsFolder(folder)) {
        context_.Hub.SetOutputFolder(folder.toStdString());
        edtOutputBro->setText(folder);
        RememberOutputFolder(folder);
        return;
    }
    // Put back first: the message box takes the focus, which ends the editing again.
    edtOutputBro->setText(QString::fromStdString(context_.Hub.OutputFolder()));
    ShowInformation(this, QCoreApplication::translate("Window", kBadFolder));
}

void TCtrlPanelFrm::BrowseOutputFolder() {
    const QString folder = context_.Dialogs.BrowseForFolder(
        this, {}, QString::fromStdString(context_.Hub.OutputFolder()));
    if (!folder.isEmpty()) TakeOutputFolder(folder);
}

void TCtrlPanelFrm::OpenOutputFolder() {
    const QString folder = edtOutputBro->text();
    if (!IsFolder(folder)) {
        ShowInformation(this, QCoreApplication::translate("Window", kBadFolder));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowInformation(
            this,
            QCoreApplication::translate("Window", "没有能打开文件夹的程序, 输出文件在: ") + folder);
}
