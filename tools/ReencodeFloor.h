#pragma once
// The floor of a re-encoding: the least a program must do to convert a file with given
// encoders. It takes a described job's input, encoder contexts and output file, so its
// settings are the engine's to the last option, and runs one plain read-decode-encode-write
// loop over them on the calling thread.

#include <string>

class TCustomFFmpeg;

// Converts the job's first input into its first output (video and audio); an error text,
// empty on success.
std::string RunFloor(TCustomFFmpeg& job);
