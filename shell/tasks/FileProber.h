#pragma once
// Probes the files added to the task list on worker threads, several at once, and hands each
// result to the main thread in the order the files were given. The thumbnail is decoded and
// scaled on the worker, so only the small picture is kept.

#include <QImage>
#include <QObject>
#include <QSize>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConversionSettings.h"

struct TProbedFile {
    std::string Name;
    int Position = 0;       // in the list its caller gave
    bool Opened = false;    // the probe could open it
    std::string OpenError;  // why not
    int64_t FileSize = -1;  // bytes, -1 when unknown
    bool Matroska = false;  // and it is a Matroska file
    TSourceFacts Facts;
    QImage Thumbnail;     // null without a picture
    std::string LogLine;  // why there is no thumbnail, for the log box
};

class TFileProber : public QObject {
    Q_OBJECT
  public:
    using THandler = std::function<void(TProbedFile& file)>;
    // `onProbed` runs on the main thread, once per file, in the order of Add.
    TFileProber(QSize thumbnailSize, THandler onProbed, QObject* parent);
    // Waits for the files being probed; the others are dropped.
    ~TFileProber() override;

    void Add(const std::string& name, int position);
    // Drops every file not yet handed over.
    void Cancel();
    // Files added and not yet handed over.
    int Pending() const;

  private:
    struct TJob {
        unsigned Sequence;
        std::string Name;
        int Position;
    };
    void Work();
    TProbedFile Probe(const TJob& job) const;
    void HandOver();

    const QSize thumbnailSize_;
    THandler onProbed_;
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<TJob> jobs_;
    std::map<unsigned, TProbedFile> done_;
    unsigned nextSequence_ = 0, nextHandOver_ = 0;
    int pending_ = 0;
    int busy_ = 0;  // workers inside a probe
    bool stopping_ = false;
    bool handOverPosted_ = false;
    std::vector<std::thread> workers_;
};
