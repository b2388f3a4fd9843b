#include "DisplayLayout.h"

#include "PictureCrop.h"

double DisplayAspect(float aspectSetting, int displayWidth, int displayHeight, double pixelAspect,
                     int pictureWidth, int pictureHeight) {
    if (aspectSetting < 0 && displayWidth != 0 && displayHeight != 0)
        return double(displayWidth) / displayHeight;
    if (aspectSetting > 0) return aspectSetting;
    if (pixelAspect <= 0) pixelAspect = 1;
    return pictureHeight > 0 ? pixelAspect * pictureWidth / pictureHeight : 1.0;
}

TDisplayRect PictureLayout(double aspect, int displayWidth, int displayHeight) {
    const TPictureRect fit = FitPicture(aspect, displayWidth, displayHeight);
    return {fit.Left, fit.Top, fit.Width, fit.Height};
}
