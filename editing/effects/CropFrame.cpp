#include "editing/effects/CropFrame.h"

#include <algorithm>
#include <cmath>

#include "EffectEdits.h"

namespace {

constexpr int kBorder = 2;  // between the frame's bounds and its drawn rectangle

// The square of 4 x 4 pixels centred on a handle point, right and bottom borders excluded.
bool OnHandle(int x, int y, int handleX, int handleY) {
    return x >= handleX - 2 && x < handleX + 2 && y >= handleY - 2 && y < handleY + 2;
}

std::string MarginText(double value) {
    return ShortestDecimal(std::max(value, 0.0)).substr(0, 4);
}

// One edge fixed, the other following the mouse within the panel: the span between them.
void Span(int fixed, int moving, int limit, int& start, int& length) {
    moving = std::clamp(moving, 0, limit);
    start = std::min(fixed, moving);
    length = std::abs(fixed - moving);
}

}  // namespace

TCropFrame::TCropFrame(int panelWidth, int panelHeight)
    : panelWidth_(panelWidth), panelHeight_(panelHeight) {
    Reset();
}

TCropMasks TCropFrame::Masks() const {
    return {std::max(frame_.Top, 0), std::max(frame_.Left, 0),
            std::max(panelWidth_ - frame_.Width - frame_.Left, 0),
            std::max(panelHeight_ - frame_.Height - frame_.Top, 0)};
}

TMarginTexts TCropFrame::MarginTexts() const {
    const double right = panelWidth_ - frame_.Width - frame_.Left;
    const double bottom = panelHeight_ - frame_.Height - frame_.Top;
    return {MarginText(frame_.Top * 100.0 / panelHeight_),
            MarginText(frame_.Left * 100.0 / panelWidth_), MarginText(right * 100 / panelWidth_),
            MarginText(bottom * 100 / panelHeight_)};
}

void TCropFrame::Restore(const TCropEft& crop) {
    frame_.Top = int(panelHeight_ * crop.TopPercent / 100);
    frame_.Left = int(panelWidth_ * crop.LeftPercent / 100);
    frame_.Width = int((panelWidth_ - frame_.Left) - panelWidth_ * crop.RightPercent / 100);
    frame_.Height = int((panelHeight_ - frame_.Top) - panelHeight_ * crop.BottomPercent / 100);
}

void TCropFrame::Reset() {
    frame_ = {0, 0, panelWidth_, panelHeight_};
}

TResizeKind TCropFrame::HitTest(int x, int y) {
    const int left = kBorder, top = kBorder;
    const int right = frame_.Width - kBorder, bottom = frame_.Height - kBorder;
    const int middleX = left + (right - left) / 2, middleY = top + (bottom - top) / 2;
    if (OnHandle(x, y, left, top) || OnHandle(x, y, right, bottom))
        cursor_ = TResizeKind::DiagonalDown;
    else if (OnHandle(x, y, right, top) || OnHandle(x, y, left, bottom))
        cursor_ = TResizeKind::DiagonalUp;
    else if (OnHandle(x, y, middleX, top) || OnHandle(x, y, middleX, bottom))
        cursor_ = TResizeKind::Vertical;
    else if (OnHandle(x, y, right, middleY) || OnHandle(x, y, left, middleY))
        cursor_ = TResizeKind::Horizontal;
    else
        cursor_ = TResizeKind::Move;
    return cursor_;
}

void TCropFrame::Press(bool leftButton, int x, int y) {
    mousePressedOnce_ = true;
    if (leftButton) {
        downX_ = x;
        downY_ = y;
        const TResizeKind kind = HitTest(x, y);
        if (kind != TResizeKind::Move) {
            resizing_ = true;
            resizeKind_ = kind;
        }
    }
    band_ = {frame_.Left + kBorder, frame_.Top + kBorder, frame_.Width - 2 * kBorder,
             frame_.Height - 2 * kBorder};
}

void TCropFrame::Move(int x, int y, bool leftButtonHeld) {
    if (!mousePressedOnce_) return;
    HitTest(x, y);
    if (resizing_) {
        bandVisible_ = true;
        if (resizeKind_ != TResizeKind::Horizontal) AdjustVertically(y);
        if (resizeKind_ != TResizeKind::Vertical) AdjustHorizontally(x);
    } else if (leftButtonHeld) {
        bandVisible_ = true;
        band_.Left = std::clamp(x + frame_.Left - downX_ + kBorder, 0,
                                std::max(panelWidth_ - band_.Width, 0));
        band_.Top = std::clamp(y + frame_.Top - downY_ + kBorder, 0,
                               std::max(panelHeight_ - band_.Height, 0));
    }
}

void TCropFrame::AdjustVertically(int mouseY) {
    const bool fromTop = downY_ < frame_.Height - 4;
    const int fixed = fromTop ? frame_.Top + frame_.Height - kBorder : frame_.Top + kBorder;
    Span(fixed, frame_.Top + mouseY, panelHeight_, band_.Top, band_.Height);
}

void TCropFrame::AdjustHorizontally(int mouseX) {
    const bool fromLeft = downX_ < frame_.Width - 4;
    const int fixed = fromLeft ? frame_.Left + frame_.Width - kBorder : frame_.Left + kBorder;
    Span(fixed, frame_.Left + mouseX, panelWidth_, band_.Left, band_.Width);
}

void TCropFrame::Release() {
    if (resizing_) {
        resizing_ = false;
        resizeKind_ = TResizeKind::Move;
        if (band_.Width + 2 * kBorder != frame_.Width ||
            band_.Height + 2 * kBorder != frame_.Height)
            frame_ = {band_.Left - kBorder, band_.Top - kBorder, band_.Width + 2 * kBorder,
                      band_.Height + 2 * kBorder};
    } else if (bandVisible_) {
        frame_.Left = band_.Left - kBorder;
        frame_.Top = band_.Top - kBorder;
    }
    bandVisible_ = false;
}
