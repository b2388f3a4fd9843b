#pragma once
// What a profile makes, told so that a user can choose one without reading the catalog:
// container, and for each encoder choice its sizes, bitrates, rates and channels.

#include <string>

#include "PfDataService.h"

// Several lines, the first "ID: FULL NAME", then the description and the profile's category.
std::string ProfileDetails(const TProfile& profile, const TProfileAdp& category);
