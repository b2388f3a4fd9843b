#pragma once
// The program's own folder, the folder of its shipped data, and where converted files go
// unless the user picks another.

#include <string>

// The folder of the executable, with a trailing "/".
const std::string& ProgramFolder();

// The folder holding the shipped data ("Profile/", "Resource/", "Skin/", "settings.ini"), with a
// trailing "/": the program's folder in a build tree, ../share/mkvconverter/ beside it once
// installed. When neither holds a catalog, the program's folder, so that errors name it.
std::string DataFolderOf(const std::string& programFolder);

// DataFolderOf(ProgramFolder()), looked up once.
const std::string& DataFolder();

// HOME, or the home folder of the user's account entry when HOME is unset or empty; empty
// when neither is known.
std::string HomeFolder();

// HomeFolder() + "/Documents/Video Converter"; with no home folder known that is
// "/Documents/Video Converter".
std::string DefaultOutputFolder();
