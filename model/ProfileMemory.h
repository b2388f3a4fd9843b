#pragma once
// The profile chooser's memory of the profile last pointed at. It keeps the catalog's id of
// the profile, not the entry's place in the list: the same profile is found again in any
// category, and another profile at the same place is never taken for it.

#include <memory>
#include <string>
#include <vector>

#include "Profile.h"

class TProfileMemory {
  public:
    void Remember(const TProfile& profile) { id_ = profile.UniqueId; }
    // The position of the remembered profile in the list, the first one when it is there
    // twice; -1 when it is not there or nothing was pointed at yet.
    int PositionIn(const std::vector<std::unique_ptr<TProfile>>& profiles) const;

  private:
    std::string id_;
};
