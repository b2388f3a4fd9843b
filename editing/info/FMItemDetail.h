#pragma once
// The media information window "媒体文件信息": the probe's text about a task item's source.

#include <QWidget>

#include "shell/kit/ViewPorts.h"

class QPlainTextEdit;

class TItemDetailFM : public QWidget, public TMediaInfoPort {
    Q_OBJECT
  public:
    explicit TItemDetailFM(QWidget* owner);

    // An empty text shows "No Datas".
    void ShowInfo(const std::string& text) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPlainTextEdit* mmoMdInfo;
};
