#pragma once
// The profile chooser: a borderless pop-up with the catalog's categories on the left and the
// pointed-at category's profiles on the right. Clicking a profile makes it the hub's current
// profile and hides the window.

#include <QWidget>

#include "ProfileMemory.h"
#include "shell/kit/ImageList.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TPfDataAdapter;

class TFloatConvertForm : public QWidget {
    Q_OBJECT
  public:
    TFloatConvertForm(QWidget* owner, TPfDataAdapter& hub);

    void ShowCategory(const std::string& name);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildCategoryPane();
    void BuildProfilePane();
    void lstCatelogMouseMove(const QPoint& position);
    void lstProfilesMouseMove(const QPoint& position);
    void lstProfilesClick();
    void tmrScrolUPTimer();
    void tmrSrollDownTimer();

    TPfDataAdapter& hub_;
    TImageList icons_;
    // What was last pointed at; it outlives every showing of the window.
    QString lastCategoryEntry_;
    TProfileMemory lastProfile_;
    QWidget* scrlbxCatelog;
    QLabel* spnlCattitle;
    QListWidget* lstCatelog;
    QWidget* scrlbxProList;
    QPushButton* btnScrollUP;
    QListWidget* lstProfiles;
    QPushButton* btnScrollDown;
    QTimer* tmrScrollUP;
    QTimer* tmrSrollDown;
};
