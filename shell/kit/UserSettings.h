#pragma once
// The user's settings of the window, kept in ~/.config/Brevolt/MkvConverter.conf (below
// XDG_CONFIG_HOME when set). Looked up on every use, so that a changed configuration folder is
// followed at once.

#include <QSettings>

QSettings UserSettings();
