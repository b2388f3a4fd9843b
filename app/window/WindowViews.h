#pragma once
// The views and editing windows of this program's main window.

#include "shell/window/MainViewFactory.h"

class TWindowViews : public TMainViewFactory {
  public:
    QWidget* CreateTaskList(QWidget* panelLeft, TShellContext& context) override;
    QWidget* CreateQuickParams(QWidget* panelPlay, TShellContext& context) override;
    QWidget* CreatePlayControl(QWidget* panelPlay, TShellContext& context) override;
    QWidget* CreateAllParams(QWidget* panelParams, TShellContext& context) override;
    QWidget* CreateMediaInfo(QWidget* owner, TShellContext& context) override;
    QWidget* CreateProfileChooser(QWidget* owner, TShellContext& context) override;
    std::unique_ptr<QDialog> CreateEffectsEditor(QWidget* owner, TShellContext& context,
                                                 int firstPage) override;
};
