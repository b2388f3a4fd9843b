#pragma once
// The catalog's texts in the user's language (UiLanguage.h). The catalog names its categories
// and profiles in Chinese and, beside each, in English; the Chinese text serves where the
// English one is missing.

#include <string>

#include "PfDataService.h"

const std::string& ShownName(const TProfileAdp& category);
const std::string& ShownName(const TProfile& profile);
const std::string& ShownDescription(const TProfile& profile);
// An entry of a codec choice's value list ("保持原始尺寸", "立体声"): the few Chinese entries
// the lists hold are put in English; any other entry is shown as it is.
std::string ShownItem(const std::string& item);
