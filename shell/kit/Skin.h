#pragma once
// The skin: a Qt style sheet "skin.qss" in the folder of the skin's name. Rows mark their
// highlight with the dynamic property "skinSection" ("DRAGBAR" selected, "COLHEADER" normal),
// which the sheet styles.

#include <QString>

class QApplication;

extern const char kSkinName[];

// Applies "<skinFolder><name>/skin.qss"; false, leaving the look as it was, when it cannot be
// read.
bool ActivateSkin(QApplication& application, const QString& skinFolder, const QString& name);
