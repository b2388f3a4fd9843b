#include "DisplayLayout.h"

#include <cmath>

double DisplayAspect(float aspectSetting, int displayWidth, int displayHeight, double pixelAspect,
                     int pictureWidth, int pictureHeight) {
    if (aspectSetting < 0 && displayWidth != 0 && displayHeight != 0)
        return double(displayWidth) / displayHeight;
    if (aspectSetting > 0) return aspectSetting;
    if (pixelAspect <= 0) pixelAspect = 1;
    return pictureHeight > 0 ? pixelAspect * pictureWidth / pictureHeight : 1.0;
}

TDisplayRect PictureLayout(double aspect, int displayWidth, int displayHeight) {
    int height = displayHeight;
    int width = EvenDown(int(std::lround(height * aspect)));
    if (width > displayWidth) {
        width = displayWidth;
        height = EvenDown(int(std::lround(width / aspect)));
    }
    return {(displayWidth - width) / 2, (displayHeight - height) / 2, width, height};
}
