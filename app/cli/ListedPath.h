#pragma once
// The form of a path in the convert command's standard output listing.

#include <string>

// `path` with backslash, newline and tab written as C does ("\\", "\n", "\t"), so that the
// listing stays one path a line and a tab still sets off "stopped".
std::string ListedPath(const std::string& path);
