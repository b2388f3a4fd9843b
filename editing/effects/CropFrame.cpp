#include "editing/effects/CropFrame.h"

#include <algorithm>
#include <cmath>

#include "EffectEdits.h"

namespace {

// The band is the frame shrunk by this on each side; code that goes from one to the other must add
// or take it at both ends.
constexpr int kBorder = 2;  // between the frame's bounds and its drawn rectangle

// The square of 4 x 4 pixels centred on a handle point, right and bottom borders excluded.
bool OnHandle(int x, int y, int handleX, int handleY) {
    return x >= handleX - 2 && x < handleX + 2 && y >= handleY - 2 && y < handleY + 2;
}

std::string MarginText(double value) {
    // The cut drops digits without rounding, so "12.375" gives "12.3". Negative margins show as
    // zero.
    return ShortestDecimal(std::max(value, 0.0)).substr(0, 4);
}

// One edge fixed, the other following the mouse within the picture: the span between them.
void Span(int fixed, int moving, int low, int high, int& start, int& length) {
    moving = std::clamp(moving, low, high);
    start = std::min(fixed, moving);
    length = std::abs(fixed - moving);
}

}  // namespace

TCropFrame::TCropFrame(int panelWidth, int panelHeight)
    : panelWidth_(panelWidth), panelHeight_(panelHeight), picture_{0, 0, panelWidth, panelHeight} {
    Reset();
}

TCropRect TCropFrame::Drawn() const {
    return {frame_.Left + kBorder, frame_.Top + kBorder, frame_.Width - 2 * kBorder,
            frame_.Height - 2 * kBorder};
}

TCropMasks TCropFrame::Masks() const {
    const TCropRect drawn = Drawn();
    const int right = drawn.Left + drawn.Width, bottom = drawn.Top + drawn.Height;
    return {drawn.Top > picture_.Top ? drawn.Top : 0, drawn.Left > picture_.Left ? drawn.Left : 0,
            right < picture_.Left + picture_.Width ? panelWidth_ - right : 0,
            bottom < picture_.Top + picture_.Height ? panelHeight_ - bottom : 0};
}

TMarginTexts TCropFrame::MarginTexts() const {
    return {MarginText(margins_.Top), MarginText(margins_.Left), MarginText(margins_.Right),
            MarginText(margins_.Bottom)};
}

void TCropFrame::SetPicture(const TCropRect& picture) {
    picture_ = picture;
    Reset();
}

void TCropFrame::Restore(const TCropMargins& margins) {
    const TCropRect drawn = EnclosedByMargins(margins, picture_);
    frame_ = {drawn.Left - kBorder, drawn.Top - kBorder, drawn.Width + 2 * kBorder,
              drawn.Height + 2 * kBorder};
    margins_ = margins;
}

void TCropFrame::Reset() {
    Restore({});
}

// Corners are tested before edge middles, so a corner wins where the handles of a small frame
// overlap. In a frame 100 wide the handles lie at x = 2, 50 and 98. Any other point means moving
// the whole frame.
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
    band_ = Drawn();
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
        const int right = picture_.Left + picture_.Width;
        const int bottom = picture_.Top + picture_.Height;
        band_.Left = std::clamp(x + frame_.Left - downX_ + kBorder, picture_.Left,
                                std::max(right - band_.Width, picture_.Left));
        band_.Top = std::clamp(y + frame_.Top - downY_ + kBorder, picture_.Top,
                               std::max(bottom - band_.Height, picture_.Top));
    }
}

void TCropFrame::AdjustVertically(int mouseY) {
    const bool fromTop = downY_ < frame_.Height - 4;
    const int fixed = fromTop ? frame_.Top + frame_.Height - kBorder : frame_.Top + kBorder;
    Span(fixed, frame_.Top + mouseY, picture_.Top, picture_.Top + picture_.Height, band_.Top,
         band_.Height);
}

void TCropFrame::AdjustHorizontally(int mouseX) {
    const bool fromLeft = downX_ < frame_.Width - 4;
    const int fixed = fromLeft ? frame_.Left + frame_.Width - kBorder : frame_.Left + kBorder;
    Span(fixed, frame_.Left + mouseX, picture_.Left, picture_.Left + picture_.Width, band_.Left,
         band_.Width);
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
    margins_ = MarginsOnPicture(Drawn(), picture_);
}
