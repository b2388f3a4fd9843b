#include "editing/params/PanelRefresh.h"

#include "shell/kit/ShellContext.h"
#include "shell/kit/ViewPorts.h"

void RefreshTaskSizes(TShellContext& context) {
    if (context.Ports.TaskList) context.Ports.TaskList->RefreshSizes();
}

void RefreshQuickPanel(TShellContext& context) {
    if (context.Ports.QuickParams) context.Ports.QuickParams->FillControlData();
}
