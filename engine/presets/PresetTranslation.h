#pragma once
// The built-in presets were written for the libx264 wrapper of an older media library. Many
// of their option names were renamed or dropped since; this maps each old line onto the
// options of today's wrapper that mean the same.

#include <string>
#include <vector>

#include "options/OptionText.h"

// The current options that one old preset line stands for; a line whose name did not change
// comes back as it is. Empty when the line has no effect on today's encoder: `skipReason`
// then says why.
std::vector<TOptionPair> TranslatePresetLine(const std::string& name, const std::string& value,
                                             std::string& skipReason);
