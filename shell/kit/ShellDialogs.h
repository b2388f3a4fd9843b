#pragma once
// The system's file and folder dialogs, behind an interface so that tests can answer them.

#include <QString>
#include <QStringList>

class QWidget;

class TShellDialogs {
  public:
    virtual ~TShellDialogs() = default;
    // Several files; an empty list when cancelled. `filter` is in Qt's form.
    virtual QStringList OpenFiles(QWidget* owner, const QString& filter) = 0;
    // File-system folders only, with an edit box; an empty text when cancelled.
    virtual QString BrowseForFolder(QWidget* owner, const QString& title, const QString& start) = 0;
};

class TSystemDialogs : public TShellDialogs {
  public:
    QStringList OpenFiles(QWidget* owner, const QString& filter) override;
    QString BrowseForFolder(QWidget* owner, const QString& title, const QString& start) override;
};
