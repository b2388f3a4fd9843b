#pragma once
// The aspect rule and the placement of a picture in the display area.

#include "PlayerDisplay.h"

// The width:height of the shown picture. `aspectSetting` negative fills the display,
// positive is a fixed ratio, 0 takes the picture's own shape from its pixel aspect
// (`pixelAspect` 0 or less counts as square pixels).
double DisplayAspect(float aspectSetting, int displayWidth, int displayHeight, double pixelAspect,
                     int pictureWidth, int pictureHeight);

// The largest rectangle of that aspect inside the display, of even size, centred.
TDisplayRect PictureLayout(double aspect, int displayWidth, int displayHeight);

// Pictures are shown at even sizes: 721 becomes 720.
inline int EvenDown(int value) {
    return value & ~1;
}
