#include "ShellFakes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

void TFakeTaskList::AddFiles(const std::vector<std::string>& names) {
    Calls.push_back("AddFiles");
    Added = names;
}

void TFakeTaskList::StartConversion() {
    Calls.push_back("StartConversion");
    // Nothing in this class clears the flag again, not even StopConversion; a test that needs the
    // end of a conversion resets it. It is set before OnStart, so the callback already sees
    // Converting() return true.
    converting = true;
    if (OnStart) OnStart();
}

void TFakeTaskList::PauseResume(TPauseResume what) {
    Calls.push_back(what == TPauseResume::Pause ? "Pause" : "Resume");
}

void TFakeTaskList::UpdateEffectButton(bool hasEffects) {
    Calls.push_back(std::string("UpdateEffectButton ") + (hasEffects ? "true" : "false"));
}

QWidget* TFakeViews::CreateTaskList(QWidget* panelLeft, TShellContext& context) {
    Order.push_back("TaskList");
    TaskList = new TFakeTaskList(panelLeft);
    TaskList->setObjectName("VideoListFrm");
    context.Ports.TaskList = TaskList;
    return TaskList;
}

QWidget* TFakeViews::CreateQuickParams(QWidget* panelPlay, TShellContext&) {
    Order.push_back("QuickParams");
    auto* view = new QWidget(panelPlay);
    view->setObjectName("QuickParamsFrm");
    return view;
}

QWidget* TFakeViews::CreatePlayControl(QWidget* panelPlay, TShellContext& context) {
    Order.push_back("PlayControl");
    Preview = new TFakePreview(panelPlay);
    Preview->setObjectName("PlayControlFrm");
    context.Ports.Preview = Preview;
    return Preview;
}

QWidget* TFakeViews::CreateAllParams(QWidget* panelParams, TShellContext&) {
    Order.push_back("AllParams");
    auto* view = new QWidget(panelParams);
    view->setObjectName("AllParamsFrm");
    return view;
}

QWidget* TFakeViews::CreateMediaInfo(QWidget* owner, TShellContext& context) {
    Order.push_back("MediaInfo");
    MediaInfo = new TFakeMediaInfo(owner, Qt::Window);
    context.Ports.MediaInfo = MediaInfo;
    return MediaInfo;
}

QWidget* TFakeViews::CreateProfileChooser(QWidget* owner, TShellContext&) {
    Order.push_back("Chooser");
    Chooser = new QWidget(owner, Qt::Tool | Qt::FramelessWindowHint);
    Chooser->setFixedSize(300, 200);
    return Chooser;
}

std::unique_ptr<QDialog> TFakeViews::CreateEffectsEditor(QWidget* owner, TShellContext&,
                                                         int firstPage) {
    EffectsPages.push_back(firstPage);
    // The number of SetPreviewActive calls so far: 1 means the preview was told something once
    // before this editor was asked for.
    PreviewCallsAtEffects.push_back(Preview ? Preview->Active.size() : 0);
    auto editor = std::make_unique<QDialog>(owner);
    // Fires once an event loop runs, so a caller's exec() returns Accepted by itself. With the
    // editor as context, the shot is dropped if the editor is destroyed first.
    QTimer::singleShot(0, editor.get(), &QDialog::accept);
    return editor;
}

QStringList TFakeDialogs::OpenFiles(QWidget*, const QString& filter) {
    ++Asked;
    LastFilter = filter;
    return Files;
}

QString TFakeDialogs::BrowseForFolder(QWidget*, const QString& title, const QString& start) {
    ++Asked;
    LastTitle = title;
    LastStart = start;
    return Folder;
}

// Create this before the step that opens the box: exec() blocks the caller, but its nested event
// loop still runs the timer.
TMessageBoxAnswer::TMessageBoxAnswer(QMessageBox::StandardButton button) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, this, [this, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopping first limits this object to one box, and the texts are copied before the click,
        // which may end the box's life.
        poll_.stop();
        seen_ = true;
        text_ = box->text();
        title_ = box->windowTitle();
        format_ = box->textFormat();
        // button() gives null when the box lacks that button; reject() then closes it so the test
        // does not hang.
        if (QAbstractButton* answer = box->button(button))
            answer->click();
        else
            box->reject();
    });
    poll_.start();
}

QString UseTestHome() {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");  // the remembered output folder lives below the test's home
    qunsetenv("XDG_DATA_HOME");    // and so does the kept task list
    return home.path();
}

QString UseFreshDataHome() {
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;  // gone with the test program
    folders.push_back(std::make_unique<QTemporaryDir>());
    qputenv("XDG_DATA_HOME", folders.back()->path().toUtf8());
    return folders.back()->path();
}
