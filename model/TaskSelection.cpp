#include "TaskSelection.h"

#include <algorithm>

namespace {

// Position of a key in the list, or -1.
int PositionOf(const std::vector<std::string>& rows, const std::string& key) {
    const auto it = std::find(rows.begin(), rows.end(), key);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

}  // namespace

TClickResult TTaskSelection::Click(const std::vector<std::string>& rows, const std::string& key,
                                   TClickKind kind, const std::string& current) {
    TClickResult result;
    result.CurrentChanged = true;
    switch (kind) {
        case TClickKind::Ctrl:
            result.Selected = !Remove(key);
            if (result.Selected) {
                keys_.push_back(key);
                result.Current = key;
            } else if (Contains(current)) {
                result.CurrentChanged = false;
            } else if (!keys_.empty()) {
                result.Current = keys_.back();
            }
            break;
        case TClickKind::Shift: {
            const int clicked = PositionOf(rows, key);
            const int last = keys_.empty() ? -1 : PositionOf(rows, keys_.back());
            const int anchor = last < 0 ? clicked : last;
            keys_.clear();
            result.Cleared = true;
            for (int row = std::min(anchor, clicked); row <= std::max(anchor, clicked); ++row)
                if (row >= 0) keys_.push_back(rows[size_t(row)]);
            result.Selected = true;
            result.Current = key;
            break;
        }
        case TClickKind::Plain:
            result.Selected = true;
            if (keys_.size() == 1 && keys_.front() == key) {
                result.CurrentChanged = false;
                break;
            }
            keys_ = {key};
            result.Cleared = true;
            result.Current = key;
            break;
    }
    return result;
}

std::string TTaskSelection::SelectAll(const std::vector<std::string>& rows) {
    std::string topmost;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (Contains(*row)) continue;
        keys_.push_back(*row);
        topmost = *row;
    }
    return topmost;
}

void TTaskSelection::Add(const std::string& key) {
    if (!Contains(key)) keys_.push_back(key);
}

bool TTaskSelection::Remove(const std::string& key) {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return false;
    keys_.erase(it);
    return true;
}

bool TTaskSelection::Contains(const std::string& key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}
