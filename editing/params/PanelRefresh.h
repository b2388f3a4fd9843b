#pragma once
// The refreshes one panel asks of the others after it changed the current item.

struct TShellContext;

// The task list's size estimates.
void RefreshTaskSizes(TShellContext& context);
// The quick parameter panel shows the item again.
void RefreshQuickPanel(TShellContext& context);
