#pragma once
// The tool bar along the top of the main window: picture buttons of the main window's actions
// and two lines of tips.

#include <QFrame>

struct TShellContext;

class TToolBarFrm : public QFrame {
    Q_OBJECT
  public:
    TToolBarFrm(QWidget* parent, TShellContext& context);
};
