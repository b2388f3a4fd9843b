#pragma once
// The seek slider of the playback strips: a horizontal slider that marks a selected range on
// its groove, can hide its thumb, jumps to where it is clicked, and tells when a mouse button
// goes down and up on it.

#include <QSlider>

class TSelectionSlider : public QSlider {
    Q_OBJECT
  public:
    explicit TSelectionSlider(QWidget* parent);

    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    void SetSelStart(int position);
    void SetSelEnd(int position);
    void SetThumbShown(bool shown);
    bool ThumbShown() const { return thumbShown_; }

  signals:
    void MouseDown();
    void MouseUp();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int selStart_ = 0, selEnd_ = 0;
    bool thumbShown_ = true;
};
