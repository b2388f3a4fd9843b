#pragma once
// A small catalog written by the test into a folder of its own, the data hub over it and the
// context the panels are made with; the task list is a stand-in that counts its refreshes.

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "PfDataAdapter.h"
#include "TaskOptions.h"
#include "shell/actions/MainActions.h"
#include "shell/kit/ShellContext.h"
#include "shell/kit/ShellDialogs.h"
#include "shell/kit/ViewPorts.h"

class TCountingTaskList : public TTaskListPort {
  public:
    void AddFiles(const std::vector<std::string>&) override {}
    void RemoveSelected() override {}
    void ClearList() override {}
    void SelectAll() override {}
    void UnselectAll() override {}
    void StartConversion() override {}
    void PauseResume(TPauseResume) override {}
    void StopConversion() override {}
    void UpdateEffectButton(bool) override {}
    void RefreshSizes() override { ++Refreshes; }
    std::vector<TMediaInfo*> SelectedItems() override { return {}; }
    void RefreshTrackSummaries() override {}
    bool Converting() const override { return false; }
    int Refreshes = 0;
};

// Categories: "main" (icon 0) with the profiles "full" (three video choices, one of them
// without lists, two audio choices, tags) and "sound" (audio only, AAC or a copy); "nine" (icon 1)
// and "eight" (icon "x") with that many copies of "plain"; the description of "plain" is long
// enough to be cut. Only "main" and "full" have English names and descriptions.
class TPanelFixture {
  public:
    TPanelFixture();

    const TProfile* Profile(const std::string& category, int index);
    // A fresh item with the profile applied as the task list applies it.
    std::unique_ptr<TMediaInfo> ItemWith(const TProfile* profile);
    // A fresh item with the profile at index of the category, kept here and made current.
    TMediaInfo* MakeCurrent(const std::string& category, int index);

    QTemporaryDir Folder;
    std::unique_ptr<TPfDataAdapter> Hub;
    QWidget Owner;
    TMainActions Actions{&Owner};
    TSystemDialogs Dialogs;
    std::unique_ptr<TShellContext> Context;
    TCountingTaskList TaskList;
    std::vector<std::unique_ptr<TMediaInfo>> Items;
};

class TQuickParamsFrm;

// The fixture with the quick parameter panel made over it; the current item is let go
// before the panel goes.
class TQuickParamsFixture : public TPanelFixture {
  public:
    TQuickParamsFixture();
    ~TQuickParamsFixture();
    TQuickParamsFrm* const QuickParams;
};

// What the conversion of the item is given.
TOutputOptions OutputOf(const TMediaInfo& item);

// Picks the entry as a user does, so that the list's choice handler runs.
void Choose(QWidget* list, const QString& text);
