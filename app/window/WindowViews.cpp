#include "WindowViews.h"

#include "FRMVideoList.h"

namespace {

// Holds a view's place until the view is built.
QWidget* Placeholder(QWidget* parent, const char* name) {
    auto* view = new QWidget(parent);
    view->setObjectName(name);
    return view;
}

}  // namespace

QWidget* TWindowViews::CreateTaskList(QWidget* panelLeft, TShellContext& context) {
    return new TVideoListFrm(panelLeft, context);
}

QWidget* TWindowViews::CreateQuickParams(QWidget* panelPlay, TShellContext&) {
    return Placeholder(panelPlay, "QuickParamsFrm");
}

QWidget* TWindowViews::CreatePlayControl(QWidget* panelPlay, TShellContext&) {
    return Placeholder(panelPlay, "PlayControlFrm");
}

QWidget* TWindowViews::CreateAllParams(QWidget* panelParams, TShellContext&) {
    return Placeholder(panelParams, "AllParamsFrm");
}

QWidget* TWindowViews::CreateMediaInfo(QWidget*, TShellContext&) {
    return nullptr;
}

QWidget* TWindowViews::CreateProfileChooser(QWidget*, TShellContext&) {
    return nullptr;
}

std::unique_ptr<QDialog> TWindowViews::CreateEffectsEditor(QWidget*, TShellContext&, int) {
    return nullptr;
}
