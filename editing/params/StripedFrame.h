#pragma once
// A section frame whose label and list rows lie on 28-pixel bands of alternating blue, with a
// grey line between the label column and the list column.

#include <QComboBox>
#include <QFrame>

class TStripedFrame : public QFrame {
    Q_OBJECT
  public:
    TStripedFrame(QWidget* parent, const char* name, QSize size);

  protected:
    // Puts a label and its list on the next band.
    QComboBox* AddRow(const char* labelName, const QString& text, const char* listName);
    void paintEvent(QPaintEvent* event) override;

  private:
    int rows_ = 0;
};
