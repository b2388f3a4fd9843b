#pragma once
// The task list's selection: row keys in the order they were selected, and what a click on a
// row does to it.

#include <string>
#include <vector>

enum class TClickKind { Plain, Ctrl, Shift };

struct TClickResult {
    bool Selected = false;        // the clicked row is selected afterwards
    bool Cleared = false;         // the selection was emptied first
    bool CurrentChanged = false;  // Current names the new current item
    std::string Current;          // its key; empty for none
};

class TTaskSelection {
  public:
    // `rows` holds every row's key in list order; `current` is the current item's key. A
    // Ctrl-click that deselects keeps the current item while it stays selected, else makes the
    // last selected row current, so that the panels and actions follow what stays highlighted.
    TClickResult Click(const std::vector<std::string>& rows, const std::string& key,
                       TClickKind kind, const std::string& current = {});
    // Selects, from the last row to the first, every row not yet selected; returns the key
    // of the topmost one it selected, empty when every row was selected already.
    std::string SelectAll(const std::vector<std::string>& rows);

    void Add(const std::string& key);
    // True when the key was selected.
    bool Remove(const std::string& key);
    void Clear() { keys_.clear(); }
    bool Contains(const std::string& key) const;
    bool Empty() const { return keys_.empty(); }
    const std::vector<std::string>& Keys() const { return keys_; }

  private:
    std::vector<std::string> keys_;
};
