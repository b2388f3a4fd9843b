#pragma once
// A parameter panel's change goes to the current item and to every selected item with the
// same profile; the panels tell how the selection stands against the current item.

#include <QString>
#include <functional>

struct TShellContext;
struct TMediaInfo;

// Runs edit on each item the change reaches (none without an editable current item).
void EditSelected(TShellContext& context, const std::function<void(TMediaInfo& item)>& edit);
// What the panels say when more than one item is selected; empty when a change reaches the
// current item alone and nothing else is selected.
QString SelectionNote(const TShellContext& context);
