/*
 * Answers whether a conversion runs; without a task list, none does.
 */
#include "ShellContext.h"

#include "ViewPorts.h"

bool TShellContext::Converting() const {
    return Ports.TaskList && Ports.TaskList->Converting();
}
