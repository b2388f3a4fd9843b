#pragma once
// The log window "操作日志": the whole log of the run, the lines down to a chosen level, with
// or without the media libraries' lines, and a button that copies what is shown. It follows new
// lines while it is open.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TLogHistory;
struct TLogEntry;

class TLogForm : public QDialog {
    Q_OBJECT
  public:
    TLogForm(QWidget* owner, const TLogHistory& history);

    // The most detailed level shown.
    int ShownLevel() const;

  private:
    void ShowAll();
    void Append(const TLogEntry& entry);
    void CopyShown();

    const TLogHistory& history_;
    QComboBox* cbbLogLevel_;
    QCheckBox* chkLibraryLines_;
    QPlainTextEdit* mmoWholeLog_;
    QPushButton* btnCopyLog_;
};
