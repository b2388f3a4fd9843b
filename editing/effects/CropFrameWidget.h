#pragma once
// The crop frame `pbPreview` in the edit area and its rubber band `Shape1`: the widgets that
// show a TCropFrame and hand it the mouse. The frame tells when a drag ended.

#include <QWidget>

#include "editing/effects/CropFrame.h"

// The dotted red outline shown while a drag is in progress.
class TRubberBand : public QWidget {
  public:
    explicit TRubberBand(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class TCropFrameWidget : public QWidget {
    Q_OBJECT
  public:
    // The frame covers `editArea`, a panel of the frame's size.
    TCropFrameWidget(QWidget* editArea, TCropFrame& frame);

    // Takes the frame's bounds after a restore or a reset.
    void ShowFrame();

  signals:
    // A mouse button was released on the frame; its bounds may have changed.
    void Released();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void ShowBand();

    TCropFrame& frame_;
    TRubberBand* band_;
};
