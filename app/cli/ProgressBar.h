#pragma once
// One file's progress as a line that fits a terminal's width.

#include <string>

struct TBarState {
    std::string Name;
    int Percent = -1;          // -1: not started yet
    int FramesPerSecond = -1;  // shown when above 0
    double ElapsedSeconds = 0;
    double LeftSeconds = -1;  // shown when known (not negative)
    int NameColumns = 0;      // room asked for the name, so that bars of several files align
};

// The bar for a terminal `columns` wide. It takes at most columns - 1, so that the cursor
// never wraps: when room is short the elapsed time goes first, then the speed, then the
// remaining time, and the name is shortened in the middle.
std::string RenderBar(const TBarState& bar, int columns);

// "HH:MM:SS".
std::string ClockText(double seconds);
