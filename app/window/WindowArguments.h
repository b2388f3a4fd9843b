#pragma once
// The window's command line: Matroska files to add at once (what a file manager's "open
// with" passes), or a question about the program answered without opening a window.

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// Answers --help and --version (before a "--") on standard output and gives the exit
// status; nothing for a command line that opens the window.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

// Without a display (and no Qt platform chosen) the window cannot open: says why on standard
// error and gives the exit status; nothing when a display is there.
std::optional<int> RefuseWithoutDisplay();

// The files after the program's name, as absolute paths; a leading "--" is skipped.
std::vector<std::string> CommandLineFiles(const QStringList& arguments);
