#pragma once
// The program's own folder and where converted files go unless the user picks another.

#include <string>

// The folder of the executable, with a trailing "/".
const std::string& ProgramFolder();

// HOME, or the home folder of the user's account entry when HOME is unset or empty; empty
// when neither is known.
std::string HomeFolder();

// HomeFolder() + "/Documents/Video Converter"; with no home folder known that is
// "/Documents/Video Converter".
std::string DefaultOutputFolder();
