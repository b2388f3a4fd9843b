#pragma once
// The crop measured on the picture as the effects editor draws it: the source letterboxed in
// the edit panel as the player shows it, the margins shares of that picture, so that the output
// keeps what the frame encloses.

#include "MediaInfo.h"

inline constexpr int kEditPanelWidth = 345, kEditPanelHeight = 260;

// A rectangle of panel pixels: [Left, Left + Width) x [Top, Top + Height).
struct TPictureRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TPictureRect&) const = default;
};

// Percentages of the picture cut from each side.
struct TCropMargins {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Where the player draws a picture of the aspect (width:height): the largest rectangle of it
// inside the display, of even size, centred.
TPictureRect FitPicture(double aspect, int displayWidth, int displayHeight);

// The source's width:height as shown (its stated display aspect, else its frame size); 0 when
// it has no known picture.
double ShownAspect(const TMediaInfo& item);
// The picture's place in the edit panel; the whole panel when its shape is unknown.
TPictureRect PictureInEditPanel(const TMediaInfo& item);

// The margins left around `enclosed` on the picture; what lies beyond the picture cuts nothing.
TCropMargins MarginsOnPicture(const TPictureRect& enclosed, const TPictureRect& picture);
// The part of the picture that the margins keep.
TPictureRect EnclosedByMargins(const TCropMargins& margins, const TPictureRect& picture);

// The crop's margins on the picture, whichever way they were measured; `picture` is its place in
// the edit panel.
TCropMargins CropOnPicture(const TCropEft& crop, const TPictureRect& picture);
