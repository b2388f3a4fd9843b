#pragma once
// The chooser's drawing of one profile entry, as a picture the tests can compare.

#include <QImage>
#include <QPixmap>

#include "PfDataAdapter.h"

QImage ProfileEntryImage(const TProfile& profile, const QPixmap& picture = QPixmap());
