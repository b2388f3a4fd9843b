#pragma once
// The control panel below the task list: the current item's profile (a click opens the
// profile chooser), the conversions at once, the output folder, and the log box with the
// program's latest line; it keeps the whole log for the log window.

#include <QFrame>

#include "shell/kit/ImageList.h"
#include "shell/panel/LogHistory.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QPushButton;
class QSpinBox;
struct TShellContext;
struct TMediaInfo;
struct TProfile;

class TCtrlPanelFrm : public QFrame {
    Q_OBJECT
  public:
    TCtrlPanelFrm(QWidget* parent, TShellContext& context);
    ~TCtrlPanelFrm() override;

    void ShowProfileName(const TProfile* profile);
    void ShowItemProfile(const TMediaInfo* item);
    const TLogHistory& History() const { return history_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void TakeRememberedFolder();
    void MakeOutputFolder();
    void OpenChooser();
    // A typed path is checked when editing ends; a browsed one at once.
    void TakeOutputFolder(const QString& folder);
    void BrowseOutputFolder();
    void OpenOutputFolder();
    // Appends to the log box and shows the new line.
    void AppendLogLine(const std::string& line);

    TShellContext& context_;
    TImageList images_;
    QLineEdit* edtProfileName;
    QToolButton* btnOpenCvtWnd;
    QLineEdit* edtOutputBro;
    QToolButton* btnOutputBrowse;
    QPushButton* btnOutputOpen;
    QSpinBox* spnAtOnce;  // 同时转换: conversions at once, 0 自动
    QPlainTextEdit* mmoLog;
    TLogHistory history_;
};
