#include "shell/kit/ShellContext.h"

#include "shell/kit/ViewPorts.h"

bool TShellContext::Converting() const {
    return Ports.TaskList && Ports.TaskList->Converting();
}
