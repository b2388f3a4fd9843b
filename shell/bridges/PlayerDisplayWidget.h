#pragma once
// The widget the preview player draws into. The player's play thread draws into a surface
// image; the widget paints that image on the GUI thread, and tells the player its new size.
// Stop the player before the widget goes.

#include <QImage>
#include <QWidget>
#include <atomic>
#include <mutex>

#include "FFHandles.h"
#include "PlayerDisplay.h"

class TPlayerDisplayWidget : public QWidget, public TPlayerDisplay {
    Q_OBJECT
  public:
    explicit TPlayerDisplayWidget(QWidget* parent = nullptr);

    // TPlayerDisplay, from the play thread.
    void ClientSize(int& width, int& height) override;
    bool OpenSurface(int width, int height) override;
    void ShowPicture(const TYUVPicture& picture, const TDisplayRect& rect) override;
    void FillRect(const TDisplayRect& rect, uint32_t rgb) override;
    void Update(const TDisplayRect& rect) override;

    // From the GUI thread, while nothing plays into the widget.
    void Clear();
    // A copy of what the widget shows.
    QImage Picture();

  signals:
    // The widget repainted a new picture.
    void PictureShown();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::mutex surfaceLock_;  // guards the three below
    QImage surface_;
    QImage scaled_;  // the picture as scaled, before it goes into the surface
    TScalerPtr scaler_;
    std::atomic<int> clientWidth_{0};
    std::atomic<int> clientHeight_{0};
    std::atomic<bool> updatePosted_{false};
};
