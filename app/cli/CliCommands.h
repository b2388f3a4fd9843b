#pragma once
// The commands of the headless converter. Each returns the process exit status; "-h" or
// "--help" after a command prints its help instead.

#include "CliOptions.h"

// One line per profile: category name, unique_id, extension, full name (tab-separated);
// with --details what each profile makes.
int ListProfiles(const TArguments& arguments);
// What the profiles named by their ids make.
int ShowProfiles(const TArguments& arguments);
// The information text of each file; 1 when a file cannot be opened.
int ProbeFiles(const TArguments& arguments);
// Converts Matroska files with a profile.
int ConvertFiles(const TArguments& arguments);
// Converts every Matroska file of a folder and every one that arrives, until stopped.
int WatchFolder(const TArguments& arguments);

inline constexpr int kExitFailed = 1;     // a file failed or was refused
inline constexpr int kExitUsage = 2;      // a wrong command line
inline constexpr int kExitTruncated = 3;  // a source ended before its stated duration
// Stopped by a signal: 128 + its number (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP).
inline constexpr int kExitSignalBase = 128;
