#pragma once
// The edit area `spnlOpparea`: a black panel that shows the picture the video panel beside it
// shows, under the crop frame, so that the frame is drawn over what it cuts. Its caption shows
// until the first picture.

#include <QImage>
#include <QWidget>

class TEditArea : public QWidget {
  public:
    explicit TEditArea(QWidget* parent);
    void SetPicture(const QImage& picture);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};
