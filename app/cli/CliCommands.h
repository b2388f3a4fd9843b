#pragma once
// The commands of the headless converter. Each returns the process exit status.

#include <string>
#include <vector>

using TArguments = std::vector<std::string>;

// One line per profile: category name, unique_id, extension, full name (tab-separated).
int ListProfiles(const TArguments& arguments);
// The information text of each file; 1 when a file cannot be opened.
int ProbeFiles(const TArguments& arguments);
// Converts Matroska files with a profile: 0 when all completed, 1 when any failed, 130
// after Ctrl-C (the outputs stay valid), 2 for a wrong command line.
int ConvertFiles(const TArguments& arguments);

inline constexpr int kExitUsage = 2;
