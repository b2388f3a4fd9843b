#pragma once
// Where converted files go unless the user picks another folder.

#include <string>

// HOME + "/Documents/Video Converter"; an empty HOME gives "/Documents/Video Converter".
std::string DefaultOutputFolder();
