#include "PictureCrop.h"

#include <algorithm>
#include <cmath>

#include "ValueText.h"

namespace {

int EvenDown(int value) {
    return value & ~1;
}

double Share(int part, int whole) {
    return whole > 0 ? std::clamp(part, 0, whole) * 100.0 / whole : 0;
}

int Part(double percent, int whole) {
    return int(std::lround(whole * percent / 100));
}

}  // namespace

TPictureRect FitPicture(double aspect, int displayWidth, int displayHeight) {
    int height = displayHeight;
    int width = EvenDown(int(std::lround(height * aspect)));
    if (width > displayWidth) {
        width = displayWidth;
        height = EvenDown(int(std::lround(width / aspect)));
    }
    return {(displayWidth - width) / 2, (displayHeight - height) / 2, width, height};
}

double ShownAspect(const TMediaInfo& item) {
    if (item.SourceDisplayAspect > 0) return item.SourceDisplayAspect;
    const auto size = ParseFrameSize(item.SourceFrameSize);
    return size ? double(size->Width) / size->Height : 0;
}

TPictureRect PictureInEditPanel(const TMediaInfo& item) {
    const double aspect = ShownAspect(item);
    if (aspect <= 0) return {0, 0, kEditPanelWidth, kEditPanelHeight};
    return FitPicture(aspect, kEditPanelWidth, kEditPanelHeight);
}

TCropMargins MarginsOnPicture(const TPictureRect& enclosed, const TPictureRect& picture) {
    const int right = picture.Left + picture.Width, bottom = picture.Top + picture.Height;
    return {Share(enclosed.Left - picture.Left, picture.Width),
            Share(enclosed.Top - picture.Top, picture.Height),
            Share(right - (enclosed.Left + enclosed.Width), picture.Width),
            Share(bottom - (enclosed.Top + enclosed.Height), picture.Height)};
}

TPictureRect EnclosedByMargins(const TCropMargins& margins, const TPictureRect& picture) {
    const int left = picture.Left + Part(margins.Left, picture.Width);
    const int top = picture.Top + Part(margins.Top, picture.Height);
    const int right = picture.Left + picture.Width - Part(margins.Right, picture.Width);
    const int bottom = picture.Top + picture.Height - Part(margins.Bottom, picture.Height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

TCropMargins CropOnPicture(const TCropEft& crop, const TPictureRect& picture) {
    if (crop.Measure == TCropMeasure::Picture)
        return {crop.LeftPercent, crop.TopPercent, crop.RightPercent, crop.BottomPercent};
    // The frame's bounds as the editor placed them from such margins.
    const int w = kEditPanelWidth, h = kEditPanelHeight;
    const int top = int(h * crop.TopPercent / 100), left = int(w * crop.LeftPercent / 100);
    const int width = int((w - left) - w * crop.RightPercent / 100);
    const int height = int((h - top) - h * crop.BottomPercent / 100);
    return MarginsOnPicture({left, top, width, height}, picture);
}
