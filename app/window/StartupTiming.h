#pragma once
// For the start-up benchmark: with MKVCONVERTER_FIRST_PAINT set, the program prints the wall
// clock of the main window's first paint (nanoseconds since the epoch) on standard output
// and ends.

class QWidget;

void ReportFirstPaint(QWidget& window);
