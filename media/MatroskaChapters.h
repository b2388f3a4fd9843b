#pragma once
// Chapter names of Matroska files in every language they are given in. The media libraries
// keep one name per chapter (the last one, written back as undetermined), so the names are
// read from the file itself, and written into a file the libraries have made by replacing
// the names inside its Chapters element, which keeps its size.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TChapterName {
    std::string Language;  // ISO 639-2, "und" when the file names none
    std::string Text;
    bool operator==(const TChapterName&) const = default;
};
using TChapterNames = std::vector<TChapterName>;

// The names of every chapter of the file's first edition, by start time in nanoseconds;
// empty when the file has none or cannot be read.
std::map<int64_t, TChapterNames> ReadMatroskaChapterNames(const std::string& path);

// A title for the library to write in place of `names`, long enough that the names fit in
// the room it takes: the first name, padded with spaces.
std::string ChapterTitleWithRoom(const TChapterNames& names);

// Gives the chapters of the file's first edition, in order, the names of `names` at the same
// positions (an empty entry keeps the chapter's own). False with the file untouched when the
// file has no Chapters element or the names do not fit into it.
bool WriteMatroskaChapterNames(const std::string& path, const std::vector<TChapterNames>& names);
// The same, on a file open for reading and writing (its file position moves).
bool WriteMatroskaChapterNames(int handle, const std::vector<TChapterNames>& names);
