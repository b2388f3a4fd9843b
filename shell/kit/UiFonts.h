#pragma once
// The window's fonts. The spec'd Windows fonts map to fonts Linux has:
// "宋体" and "Microsoft Sans Serif" -> "Noto Sans CJK SC", "Tahoma" -> "DejaVu Sans".

class QApplication;

extern const char kUiFontFamily[];

// Sets the application font (Noto Sans CJK SC, 12 pixels) and the substitutions, so that a
// view may name a font as its design names it.
void InstallUiFonts(QApplication& application);
