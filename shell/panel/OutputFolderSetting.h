#pragma once
// The output folder the user chose last, kept in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) so that the next start converts into it again.

#include <QString>

// Empty when none was chosen yet.
QString RememberedOutputFolder();
void RememberOutputFolder(const QString& folder);
