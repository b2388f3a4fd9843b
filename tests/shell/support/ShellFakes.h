#pragma once
// Stand-ins for the views of other parts and for the system's dialogs, recording what the main
// window asks of them; and a helper that answers the next message box.

#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "shell/kit/ShellDialogs.h"
#include "shell/kit/ViewPorts.h"
#include "shell/window/MainViewFactory.h"

class TFakeTaskList : public QWidget, public TTaskListPort {
  public:
    using QWidget::QWidget;
    void AddFiles(const std::vector<std::string>& names) override;
    void RemoveSelected() override { Calls.push_back("RemoveSelected"); }
    void ClearList() override { Calls.push_back("ClearList"); }
    void SelectAll() override { Calls.push_back("SelectAll"); }
    void UnselectAll() override { Calls.push_back("UnselectAll"); }
    void StartConversion() override;
    void PauseResume(TPauseResume what) override;
    void StopConversion() override { Calls.push_back("StopConversion"); }
    void UpdateEffectButton(bool hasEffects) override;
    void RefreshSizes() override { Calls.push_back("RefreshSizes"); }
    std::vector<TMediaInfo*> SelectedItems() override { return Selected; }
    void RefreshTrackSummaries() override { Calls.push_back("RefreshTrackSummaries"); }
    bool Converting() const override { return converting; }

    std::vector<std::string> Calls;
    std::vector<std::string> Added;
    std::vector<TMediaInfo*> Selected;
    bool converting = false;
    std::function<void()> OnStart;  // what the start does to the items, if anything
};

class TFakePreview : public QWidget, public TPreviewPort {
  public:
    using QWidget::QWidget;
    void SetPreviewActive(bool active) override { Active.push_back(active); }
    void PlayPause() override { ++PlayPauses; }
    std::vector<bool> Active;
    int PlayPauses = 0;
};

class TFakeMediaInfo : public QWidget, public TMediaInfoPort {
  public:
    using QWidget::QWidget;
    void ShowInfo(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

class TFakeViews : public TMainViewFactory {
  public:
    QWidget* CreateTaskList(QWidget* panelLeft, TShellContext& context) override;
    QWidget* CreateQuickParams(QWidget* panelPlay, TShellContext& context) override;
    QWidget* CreatePlayControl(QWidget* panelPlay, TShellContext& context) override;
    QWidget* CreateAllParams(QWidget* panelParams, TShellContext& context) override;
    QWidget* CreateMediaInfo(QWidget* owner, TShellContext& context) override;
    QWidget* CreateProfileChooser(QWidget* owner, TShellContext& context) override;
    std::unique_ptr<QDialog> CreateEffectsEditor(QWidget* owner, TShellContext& context,
                                                 int firstPage) override;

    std::vector<std::string> Order;  // what was created, in order
    TFakeTaskList* TaskList = nullptr;
    TFakePreview* Preview = nullptr;
    TFakeMediaInfo* MediaInfo = nullptr;
    QWidget* Chooser = nullptr;
    std::vector<int> EffectsPages;  // firstPage of every effects editor shown
    // What the preview was told when each effects editor was shown.
    std::vector<size_t> PreviewCallsAtEffects;
};

class TFakeDialogs : public TShellDialogs {
  public:
    QStringList OpenFiles(QWidget* owner, const QString& filter) override;
    QString BrowseForFolder(QWidget* owner, const QString& title, const QString& start) override;

    QStringList Files;  // the next answer of OpenFiles
    QString Folder;     // the next answer of BrowseForFolder
    QString LastFilter, LastTitle, LastStart;
    int Asked = 0;
};

// Clicks `button` on the next message box that opens and keeps its text.
class TMessageBoxAnswer : public QObject {
  public:
    explicit TMessageBoxAnswer(QMessageBox::StandardButton button);
    bool Seen() const { return seen_; }
    QString Text() const { return text_; }
    QString Title() const { return title_; }
    Qt::TextFormat Format() const { return format_; }

  private:
    QTimer poll_;
    bool seen_ = false;
    QString text_, title_;
    Qt::TextFormat format_ = Qt::AutoText;
};

// A HOME of the test's own, so that the output folder is made in a place of the test.
QString UseTestHome();
// A data folder ($XDG_DATA_HOME) of its own, so that the next window starts without the task
// list an earlier one kept.
QString UseFreshDataHome();
