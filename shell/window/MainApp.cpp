#include "shell/window/MainApp.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "PfDataAdapter.h"
#include "shell/actions/MainActions.h"
#include "shell/actions/MainMenus.h"
#include "shell/bridges/LogBridge.h"
#include "shell/kit/Messages.h"
#include "shell/kit/ViewPorts.h"
#include "shell/panel/FMLog.h"
#include "shell/panel/FRMCtrlPanel.h"
#include "shell/panel/FRMToolBar.h"
#include "shell/window/MainCommands.h"

namespace {

constexpr int kClientWidth = 980, kClientHeight = 690;
constexpr int kPlayWidth = 236, kParamsWidth = 224, kSplitterWidth = 3;

QWidget* Column(const char* name, QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return column;
}

void AddTo(QWidget* column, QWidget* view, int stretch) {
    if (view) static_cast<QVBoxLayout*>(column->layout())->addWidget(view, stretch);
}

}  // namespace

TMainApp::TMainApp(const std::string& startFolder, TMainViewFactory& factory,
                   TShellDialogs& dialogs)
    : factory_(factory) {
    setObjectName("MainApp");
    setWindowTitle(ProgramTitle());
    setFixedSize(kClientWidth, kClientHeight);
    hub_ = std::make_unique<TPfDataAdapter>(startFolder, [](const std::string& error) {
        ShowError(nullptr, QString::fromStdString(error));
    });
    logBridge_ = std::make_unique<TLogBridge>(*hub_);
    actions_ = new TMainActions(this);
    context_.reset(new TShellContext{*hub_, *actions_, dialogs, {}, {}});
    commands_ = new TMainCommands(this, *context_, factory_);
    BuildMainMenu(*menuBar(), *actions_);
    for (QAction* action : actions_->All()) addAction(action);
    BuildColumns();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainApp::~TMainApp() {
    ReleaseViews();
}

void TMainApp::BuildColumns() {
    auto* content = new QWidget(this);
    content->setObjectName("pnlContent");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* columns = new QSplitter(Qt::Horizontal, content);
    columns->setObjectName("splColumns");
    columns->setHandleWidth(kSplitterWidth);
    columns->setChildrenCollapsible(false);
    panelLeft_ = Column("panelLeft", columns);
    panelPlay_ = Column("panelPlay", columns);
    panelParams_ = Column("panelParams", columns);
    panelPlay_->setFixedWidth(kPlayWidth);
    panelParams_->setFixedWidth(kParamsWidth);
    panelParams_->hide();
    columns->addWidget(panelLeft_);
    columns->addWidget(panelPlay_);
    columns->addWidget(panelParams_);
    columns->setStretchFactor(0, 1);
    layout->addWidget(columns, 1);
    setCentralWidget(content);
}

void TMainApp::showEvent(QShowEvent* event) {
    if (!viewsCreated_) {
        viewsCreated_ = true;
        CreateViews();
    }
    QMainWindow::showEvent(event);
}

void TMainApp::CreateViews() {
    TShellContext& context = *context_;
    toolBar_ = new TToolBarFrm(centralWidget(), context);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, toolBar_);
    taskList_ = factory_.CreateTaskList(panelLeft_, context);
    AddTo(panelLeft_, taskList_, 1);
    ctrlPanel_ = new TCtrlPanelFrm(panelLeft_, context);
    AddTo(panelLeft_, ctrlPanel_, 0);
    connect(actions_->actShowLog, &QAction::triggered, this, [this] { ShowLog(); });
    quickParams_ = factory_.CreateQuickParams(panelPlay_, context);
    AddTo(panelPlay_, quickParams_, 1);
    playControl_ = factory_.CreatePlayControl(panelPlay_, context);
    AddTo(panelPlay_, playControl_, 0);
    allParams_ = factory_.CreateAllParams(panelParams_, context);
    AddTo(panelParams_, allParams_, 1);
}

void TMainApp::ShowLog() {
    if (!ctrlPanel_) return;
    if (!logForm_) logForm_ = new TLogForm(this, ctrlPanel_->History());
    logForm_->show();
    logForm_->raise();
    logForm_->activateWindow();
}

void TMainApp::closeEvent(QCloseEvent* event) {
    if (context_->Converting()) {
        event->ignore();
        ShowInformation(
            this, QCoreApplication::translate(
                      "Window", "确认所有转换停止后关闭窗体!\r\n请停止所有转换中的任务然后重试."));
        return;
    }
    if (context_->Ports.Preview) context_->Ports.Preview->SetPreviewActive(false);
    event->accept();
}

void TMainApp::ReleaseViews() {
    // Views unregister from the hub as they go; the hub goes last.
    context_->Ports = {};
    delete logForm_;
    delete playControl_;
    delete taskList_;
    for (QWidget* view :
         std::initializer_list<QWidget*>{quickParams_, allParams_, ctrlPanel_, toolBar_})
        delete view;
    delete commands_;
    commands_ = nullptr;
    logBridge_.reset();
}
