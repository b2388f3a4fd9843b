#include "VideoPicture.h"

TOverlay::TOverlay(int width, int height) : width_(width), height_(height) {
    planes_[0].assign(size_t(width) * height, 16);
    planes_[1].assign(size_t(width / 2) * (height / 2), 128);
    planes_[2].assign(size_t(width / 2) * (height / 2), 128);
}

TYUVPicture TOverlay::Picture() {
    TYUVPicture picture;
    for (int i = 0; i < 3; ++i) {
        picture.Planes[i] = planes_[i].data();
        picture.Linesizes[i] = Linesize(i);
    }
    picture.Width = width_;
    picture.Height = height_;
    return picture;
}
