#pragma once
// What the tests of every layer share: the libraries, and media files generated at test time
// into a folder of the test process.

#include <string>

#include "TestMedia.h"

// Loads the encoder's libraries once per process; false with the reason when they fail.
bool LoadEncoderLibraries(std::string& error);

// A temporary folder of this test process, with a trailing "/", removed when it ends.
const std::string& TestFolder();

// The generator's pattern at width x height for `seconds`, with its default H.264 picture and
// AAC sound; a test sets what else it needs on the copy.
TTestMediaSpec ClipSpec(int width, int height, double seconds);

// The shape of a DVD rip: interlaced 720x576 MPEG-2 with B-frames, 16:9 by its pixels, AC-3
// sound.
TTestMediaSpec DvdRipSpec(double seconds);

// A film with a choice of tracks: two sounds (Japanese, default; Chinese, named "国语"), an
// SRT track (Chinese, default), a styled ASS track (English, "Signs"), a forced SRT track
// (English) and a VobSub picture track (Japanese), streams 1 to 6 after the picture; three
// chapters.
TTestMediaSpec TrackChoiceSpec(double seconds);

// The file `name` in the test folder, generated from `spec` the first time it is asked for;
// empty with `error` set when generation fails or when `name` was made from another spec.
std::string GeneratedFile(const std::string& name, const TTestMediaSpec& spec, std::string& error);
