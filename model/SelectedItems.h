#pragma once
// What the selected items share with the current one: the items a parameter change reaches,
// how the selection stands against the current item, and the actions the selection allows.

#include <vector>

#include "MediaInfo.h"

// The current item first, then every other selected item with the same profile that is not
// converting: a parameter change made on the current item is made on each of them. None
// without a current item with a profile that is not converting.
std::vector<TMediaInfo*> ItemsEditedTogether(TMediaInfo* current,
                                             const std::vector<TMediaInfo*>& selected);

// Whether two items convert with the same values of the parameter panels.
bool SameParameters(const TMediaInfo& a, const TMediaInfo& b);

struct TSelectionSpread {
    int EditedTogether = 0;     // the items a change reaches, the current one included
    int LeftAlone = 0;          // selected items it leaves: another profile, none, or converting
    bool ValuesDiffer = false;  // an item it reaches holds other values than the current one
};
TSelectionSpread SpreadOf(TMediaInfo* current, const std::vector<TMediaInfo*>& selected);

// What the main window's actions may do with the selection as it is.
struct TSelectionActions {
    bool Convert = false;      // a selected item with a profile waits, and no conversion runs
    bool Remove = false;       // a selected item is not converting
    bool EditCurrent = false;  // the current item is there and not converting
    bool Unselect = false;     // something is selected
};
TSelectionActions ActionsFor(const TMediaInfo* current, const std::vector<TMediaInfo*>& selected,
                             bool listConverting);
