#pragma once
// While it lives, the web and file addresses that the program opens are recorded instead of
// reaching a browser or file manager.

#include <QObject>
#include <QStringList>
#include <QUrl>

class TUrlRecorder : public QObject {
    Q_OBJECT
  public:
    explicit TUrlRecorder(QStringList& opened);
    ~TUrlRecorder() override;

  public slots:
    void Open(const QUrl& url);

  private:
    QStringList& opened_;
};
