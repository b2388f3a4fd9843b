#pragma once
// Makes the views and windows that the main window hosts, so that the program decides which
// views it has. Each view registers its data hub slots and enters its port in the context.

#include <QDialog>
#include <QWidget>
#include <memory>

#include "shell/kit/ShellContext.h"

class TMainViewFactory {
  public:
    virtual ~TMainViewFactory() = default;

    // Asked for in this order when the main window is first shown; the parent is the
    // column the view goes into.
    virtual QWidget* CreateTaskList(QWidget* panelLeft, TShellContext& context) = 0;
    virtual QWidget* CreateQuickParams(QWidget* panelPlay, TShellContext& context) = 0;
    virtual QWidget* CreatePlayControl(QWidget* panelPlay, TShellContext& context) = 0;
    virtual QWidget* CreateAllParams(QWidget* panelParams, TShellContext& context) = 0;

    // The editing windows, owned by the main window.
    virtual QWidget* CreateMediaInfo(QWidget* owner, TShellContext& context) = 0;
    virtual QWidget* CreateProfileChooser(QWidget* owner, TShellContext& context) = 0;
    // Modal; freed after it closed. firstPage 0 is the trim page, 1 the margins page.
    virtual std::unique_ptr<QDialog> CreateEffectsEditor(QWidget* owner, TShellContext& context,
                                                         int firstPage) = 0;
};
