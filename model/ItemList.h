#pragma once
// The rule a list of items is written by, in the catalog's "items" and "item_data"
// attributes and in the probe's stream lines: entries end at a comma or a blank, a quoted
// entry holds both, and a doubled quote in it stands for one.

#include <string>

#include "Profile.h"

TStringList SplitItemList(const std::string& text);
// `entry` written so that SplitItemList reads it back as one entry: quoted when it holds a
// comma, a blank or a quote, or is empty.
std::string QuotedItem(const std::string& entry);
