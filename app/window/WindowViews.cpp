#include "WindowViews.h"

#include "editing/chooser/FMFloatConvert.h"
#include "editing/effects/FMEffects.h"
#include "editing/info/FMItemDetail.h"
#include "editing/params/FRMAllParams.h"
#include "editing/params/FRMQuickParams.h"
#include "editing/preview/FRMPlayControl.h"
#include "shell/kit/ShellContext.h"
#include "shell/tasks/FRMVideoList.h"

QWidget* TWindowViews::CreateTaskList(QWidget* panelLeft, TShellContext& context) {
    auto* list = new TVideoListFrm(panelLeft, context);
    list->KeepQueue(TQueueStore::UserFolder());
    return list;
}

QWidget* TWindowViews::CreateQuickParams(QWidget* panelPlay, TShellContext& context) {
    return new TQuickParamsFrm(panelPlay, context);
}

QWidget* TWindowViews::CreatePlayControl(QWidget* panelPlay, TShellContext& context) {
    return new TPlayControlFrm(panelPlay, context);
}

QWidget* TWindowViews::CreateAllParams(QWidget* panelParams, TShellContext& context) {
    return new TAllParamsFrm(panelParams, context);
}

QWidget* TWindowViews::CreateMediaInfo(QWidget* owner, TShellContext& context) {
    auto* window = new TItemDetailFM(owner);
    context.Ports.MediaInfo = window;
    return window;
}

QWidget* TWindowViews::CreateProfileChooser(QWidget* owner, TShellContext& context) {
    return new TFloatConvertForm(owner, context.Hub);
}

std::unique_ptr<QDialog> TWindowViews::CreateEffectsEditor(QWidget* owner, TShellContext& context,
                                                           int firstPage) {
    auto editor = std::make_unique<TEffectForm>(owner, context.Hub);
    editor->SetFirstPage(firstPage);
    return editor;
}
