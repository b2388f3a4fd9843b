#pragma once
// The words of a text subtitle cue as the display draws them: an ASS event line (as the
// decoders give every text format) without its fields before the text and without its
// override blocks ({\b1}, {\pos(...)}), "\N" and "\n" as line breaks, "\h" as a space.

#include <string>
#include <string_view>

std::string PlainCueText(std::string_view assEvent);
