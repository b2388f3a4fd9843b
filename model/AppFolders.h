#pragma once
// The program's own folder and where converted files go unless the user picks another.

#include <string>

// The folder of the executable, with a trailing "/".
const std::string& ProgramFolder();

// HOME + "/Documents/Video Converter"; an empty HOME gives "/Documents/Video Converter".
std::string DefaultOutputFolder();
