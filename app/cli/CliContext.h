#pragma once
// What every command of the headless converter needs: the program's folder with its data
// and libraries, the catalog, and library messages on standard error.

#include <string>

#include "AppFolders.h"
#include "PfDataService.h"

class TFFDecoder;
struct TProfile;

// Loads the catalog from the "Profile/" folder beside the program; false with the reason
// printed on standard error.
bool LoadShippedCatalog(TPfDataService& service);

// Loads the media libraries (the "LibAV" folder beside the program first); false with the
// reason printed on standard error.
bool LoadMediaLibraries();

// Both of the above, the catalog read while the libraries load; a failure is told as if
// one came after the other: the catalog's first.
bool LoadCatalogAndLibraries(TPfDataService& service);

// Sends the libraries' messages up to `level` (a level word or number) and the converter's
// own errors at every level to standard error; false for an unknown level.
bool RouteLogToStandardError(const std::string& level);

// Opens `file` with `probe`; false with the probe's reason in `error`, which the caller
// prints (the log does not repeat it).
bool LoadProbe(TFFDecoder& probe, const std::string& file, std::string& error);

// Creates the folder and its parents; false with the reason printed on standard error.
bool MakeOutputFolder(const std::string& folder);
// Removes what killed runs left in the folder under temporary names, naming each on standard
// error.
void RemoveStaleOutputs(const std::string& folder);

// Whether the converter's own error messages reach standard error (they do unless told
// otherwise): a command that reports each failure itself turns them off.
void TellOwnErrors(bool told);
