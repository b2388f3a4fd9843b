#pragma once
// The rules that leave a source of a watched folder alone. Each gives the reason, shown on
// the "skipped" line, or nothing when the rule lets the source through.

#include <string>

#include "ConvertItem.h"
#include "watch/WatchRequest.h"
#include "watch/WatchState.h"

// --min-size, before the source is opened.
std::string SizeRefusal(const TWatchRequest& request, const TFileStamp& stamp);
// --min-height, once the source is probed.
std::string HeightRefusal(const TWatchRequest& request, const TConvertItem& item);
// --skip-matching, once the conversion is prepared: the source's video already has the
// codec the profile encodes to and the picture size it makes.
std::string MatchRefusal(const TWatchRequest& request, const TConvertItem& item);
