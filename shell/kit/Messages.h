#pragma once
// The message boxes of the shell, captioned with the program's title.

#include <QString>
#include <string>

class QWidget;

// The one version of the program, its package and its title.
const char* ProgramVersion();
// The title with the version, in the window's language.
QString ProgramTitle();

void ShowInformation(QWidget* owner, const QString& text);
void ShowWarning(QWidget* owner, const QString& text);
void ShowError(QWidget* owner, const QString& text);
// Yes and No buttons; true for Yes.
bool AskYesNo(QWidget* owner, const QString& text);

// A text of the window (marked with QT_TRANSLATE_NOOP in the "Window" context) in the window's
// language, for lines of the log box.
std::string WindowText(const char* source);
