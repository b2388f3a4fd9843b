#pragma once
// Black bars around a picture: the letterbox above and below a film wider than its frame, the
// pillarbox beside a picture narrower than it. They are found on pictures sampled over the
// whole file, so that a dark scene at the start does not pass for a bar.

#include <string>

#include "FrameBitmap.h"
#include "PictureCrop.h"

// Rows and columns of black along each edge, in pixels of a frame of FrameWidth x FrameHeight.
struct TBlackBars {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int FrameWidth = 0, FrameHeight = 0;
    bool operator==(const TBlackBars&) const = default;
};

// The bars of one picture; false when the picture is black all over and so tells nothing.
bool BarsOfPicture(const TBitmap& picture, TBlackBars& bars);

// The bars that every sampled picture of the file's first video stream has. False with `error`
// when the file cannot be read or has no picture that is not black all over.
bool FindBlackBars(const std::string& fileName, TBlackBars& bars, std::string& error);

// The bars as shares of the picture, as a crop takes them.
TCropMargins BarMargins(const TBlackBars& bars);
