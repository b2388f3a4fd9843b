#pragma once
// The main window: a fixed 980 × 690 frame with the menu, the tool bar and three columns
// (panelLeft, panelPlay, panelParams) that hold the views. It owns the data hub and the log
// bridge; its actions' rules are TMainCommands'.

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "shell/window/MainViewFactory.h"

class TPfDataAdapter;
class TLogBridge;
class TMainActions;
class TMainCommands;
class TShellDialogs;
class TToolBarFrm;
class TCtrlPanelFrm;
class TLogForm;

class TMainApp : public QMainWindow {
    Q_OBJECT
  public:
    // startFolder holds "Profile/"; a failing catalog is reported in an error message box.
    TMainApp(const std::string& startFolder, TMainViewFactory& factory, TShellDialogs& dialogs);
    ~TMainApp() override;

    TShellContext& Context() { return *context_; }
    TMainCommands& Commands() { return *commands_; }
    QWidget* PanelLeft() const { return panelLeft_; }
    QWidget* PanelPlay() const { return panelPlay_; }
    QWidget* PanelParams() const { return panelParams_; }
    // The log window, made on first use.
    void ShowLog();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildColumns();
    // The views in their order, each registering its hub slots as it is created.
    void CreateViews();
    // The preview controls, the task list, the other views, then the hub.
    void ReleaseViews();

    TMainViewFactory& factory_;
    std::unique_ptr<TPfDataAdapter> hub_;
    std::unique_ptr<TLogBridge> logBridge_;
    TMainActions* actions_;
    std::unique_ptr<TShellContext> context_;
    TMainCommands* commands_;
    QWidget* panelLeft_ = nullptr;
    QWidget* panelPlay_ = nullptr;
    QWidget* panelParams_ = nullptr;
    bool viewsCreated_ = false;
    QPointer<TToolBarFrm> toolBar_;
    QPointer<QWidget> taskList_;
    QPointer<TCtrlPanelFrm> ctrlPanel_;
    QPointer<QWidget> quickParams_;
    QPointer<QWidget> playControl_;
    QPointer<QWidget> allParams_;
    QPointer<TLogForm> logForm_;
};
