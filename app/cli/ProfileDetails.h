#pragma once
// What a profile makes, told so that a user can choose one without reading the catalog:
// container, and for each encoder choice its sizes, bitrates, rates and channels.

#include <string>

#include "Profile.h"

// Several lines, the first "ID: FULL NAME"; `category` is the category's shown name.
std::string ProfileDetails(const TProfile& profile, const std::string& categoryName,
                           const std::string& categoryTitle);
