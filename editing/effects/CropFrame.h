#pragma once
// The crop frame of the effects editor's edit area, without widgets: its bounds, the rubber
// band a drag moves or resizes, the handles under the mouse, and the masks and margin texts
// that follow from the frame. Positions are in the panel's pixels; mouse points in the
// frame's own. The frame works on the picture drawn in the panel: its drawn rectangle (the
// bounds less the border) is what the crop keeps, and drags stay on the picture.

#include <string>

#include "PictureCrop.h"

using TCropRect = TPictureRect;

// What a drag starting at a point would do, and so the cursor shown there.
enum class TResizeKind {
    Move,          // four arrows
    DiagonalDown,  // top-left and bottom-right corners
    DiagonalUp,    // top-right and bottom-left corners
    Vertical,      // top and bottom middles
    Horizontal,    // left and right middles
};

// Heights of the top and bottom masks and widths of the left and right ones; never negative.
struct TCropMasks {
    int Top = 0, Left = 0, Right = 0, Bottom = 0;
    bool operator==(const TCropMasks&) const = default;
};

struct TMarginTexts {
    std::string Top, Left, Right, Bottom;
};

class TCropFrame {
  public:
    TCropFrame(int panelWidth, int panelHeight);

    const TCropRect& Frame() const { return frame_; }
    const TCropRect& Band() const { return band_; }
    // The rectangle the frame draws: what the crop keeps.
    TCropRect Drawn() const;
    bool BandVisible() const { return bandVisible_; }
    // The frame's cursor; the band shows the kind of the resize in progress.
    TResizeKind Cursor() const { return cursor_; }
    TResizeKind BandCursor() const { return resizeKind_; }
    bool PressedOnce() const { return mousePressedOnce_; }
    // The masks reach from the panel's edges to the drawn rectangle, and have no size on a
    // side where nothing of the picture is cut.
    TCropMasks Masks() const;
    // The margins on the picture, as exact as the last release or restore made them.
    const TCropMargins& Margins() const { return margins_; }
    // The margins, each the first four characters of its shortest decimal.
    TMarginTexts MarginTexts() const;

    // Where the picture is drawn in the panel (the whole panel until known); resets the frame.
    void SetPicture(const TCropRect& picture);
    const TCropRect& Picture() const { return picture_; }
    // The frame at the margins, for an applied crop shown again.
    void Restore(const TCropMargins& margins);
    // The frame drawn around the whole picture.
    void Reset();

    // Updates the cursor for the point; Move when it lies on no handle.
    TResizeKind HitTest(int x, int y);
    void Press(bool leftButton, int x, int y);
    // Does nothing before the first press.
    void Move(int x, int y, bool leftButtonHeld);
    // Ends a drag: the frame takes the band's place.
    void Release();

  private:
    void AdjustVertically(int mouseY);
    void AdjustHorizontally(int mouseX);

    int panelWidth_, panelHeight_;
    TCropRect picture_;
    TCropMargins margins_;
    TCropRect frame_;
    TCropRect band_;
    bool bandVisible_ = false;
    TResizeKind cursor_ = TResizeKind::Move;
    bool mousePressedOnce_ = false;
    bool resizing_ = false;
    TResizeKind resizeKind_ = TResizeKind::Move;
    int downX_ = 0, downY_ = 0;
};
