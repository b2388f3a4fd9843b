#pragma once
// The name an output is written under until it is complete: hidden, in the output's own
// folder, with the writing process and the final name in it, so that a file under a final
// name is always a whole one and what an interrupted run left can be told and cleared away.

#include <string>
#include <vector>

// Bytes the temporary name adds to the final file name at most.
constexpr size_t kTemporaryNameRoom = 20;

// "/folder/.partial-PID-NAME" for "/folder/NAME", PID the calling process.
std::string TemporaryOutputName(const std::string& finalName);
// Whether a file name (with or without its folder) is one TemporaryOutputName gives.
bool IsTemporaryOutputName(const std::string& fileName);

// Gives a complete file its final name, never replacing a file that took the name meanwhile:
// 0, or the system's error number.
int RenameToFinalName(const std::string& writingName, const std::string& finalName);

// Removes the temporary outputs in `folder` that no running process is writing: their
// writer has ended, or its process number now belongs to a process started after the file
// was last written. The paths removed.
std::vector<std::string> RemoveStaleTemporaryOutputs(const std::string& folder);
