#pragma once
// What every command of the headless converter needs: the program's folder with its data
// and libraries, the catalog, and library messages on standard error.

#include <string>

#include "AppFolders.h"
#include "PfDataService.h"

// Loads the catalog from the "Profile/" folder beside the program; false with the reason
// printed on standard error.
bool LoadShippedCatalog(TPfDataService& service);

// Loads the media libraries (the "LibAV" folder beside the program first); false with the
// reason printed on standard error.
bool LoadMediaLibraries();

// Sends log messages up to `level` (a level word or number) to standard error; false for
// an unknown level.
bool RouteLogToStandardError(const std::string& level);
