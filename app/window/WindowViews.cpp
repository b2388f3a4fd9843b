#include "WindowViews.h"

#include "FRMVideoList.h"

namespace {

// Holds a view's place until the view is built.
QWidget* Placeholder(QWidget* parent, const char* name) {
    auto* view = new QWidget(parent);
    view->setObjectName(name);
    return view;
}

// Holds an editing window's place until the window is built: empty, with its title.
QWidget* PlaceholderWindow(QWidget* owner, const char* name, const char* title,
                           Qt::WindowFlags kind) {
    auto* window = new QWidget(owner, kind);
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->resize(360, 240);
    return window;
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

QWidget* TWindowViews::CreateMediaInfo(QWidget* owner, TShellContext&) {
    return PlaceholderWindow(owner, "ItmDetailFM", "媒体文件信息", Qt::Tool);
}

QWidget* TWindowViews::CreateProfileChooser(QWidget* owner, TShellContext&) {
    return PlaceholderWindow(owner, "FloatConvertForm", "", Qt::Popup);
}

std::unique_ptr<QDialog> TWindowViews::CreateEffectsEditor(QWidget* owner, TShellContext&, int) {
    auto editor = std::make_unique<QDialog>(owner);
    editor->setObjectName("EffectForm");
    editor->setWindowTitle("编辑影片效果");
    editor->resize(360, 240);
    return editor;
}
