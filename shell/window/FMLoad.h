#pragma once
// The splash window: borderless, 400 × 260, centred, one picture over its whole area.

#include <QPixmap>
#include <QWidget>

class TLoadFm : public QWidget {
    Q_OBJECT
  public:
    explicit TLoadFm(const QPixmap& picture);
    // Shows the window and paints it at once.
    void ShowNow();
    // Blends the window out over `milliseconds`, then hides it; the main thread keeps serving
    // paint and timer events meanwhile.
    void FadeOut(int milliseconds);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};
