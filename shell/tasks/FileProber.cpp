#include "shell/tasks/FileProber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "FFDecode.h"
#include "MainThread.h"
#include "SourceTracks.h"
#include "shell/kit/Messages.h"

namespace {

// The main thread gets its turn again after handing over for this long.
constexpr int kHandOverMilliseconds = 30;

// The bitmap stretched into the area without distortion, centred along the other side;
// halves round to even.
QRect FitRect(QSize source, QRect area) {
    const double e = double(source.width()) / area.width();
    const double f = double(source.height()) / area.height();
    if (e >= f) {
        const int g = int(std::nearbyint((area.height() - source.height() / e) / 2));
        return QRect(QPoint(area.left(), area.top() + g), QPoint(area.right(), area.bottom() - g));
    }
    const int g = int(std::nearbyint((area.width() - source.width() / f) / 2));
    return QRect(QPoint(area.left() + g, area.top()), QPoint(area.right() - g, area.bottom()));
}

QImage Thumbnail(const TBitmap& bitmap, QSize size) {
    const QImage frame(bitmap.Pixels.data(), bitmap.Width, bitmap.Height, bitmap.Stride,
                       QImage::Format_BGR888);
    QImage thumbnail(size, QImage::Format_RGB32);
    thumbnail.fill(Qt::black);
    const QRect target = FitRect(frame.size(), thumbnail.rect());
    // A cheap reduction first keeps the smooth scaling of a large frame fast.
    const QImage reduced = frame.scaled(target.size() * 4, Qt::KeepAspectRatio);
    QPainter painter(&thumbnail);
    painter.drawImage(
        target, reduced.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return thumbnail;
}

int WorkerCount() {
    // Each probe decodes with threads of its own; a few files at once keep the cores busy.
    return int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
}

}  // namespace

TFileProber::TFileProber(QSize thumbnailSize, THandler onProbed, QObject* parent)
    : QObject(parent), thumbnailSize_(thumbnailSize), onProbed_(std::move(onProbed)) {
    for (int i = 0; i < WorkerCount(); ++i) workers_.emplace_back([this] { Work(); });
}

TFileProber::~TFileProber() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        jobs_.clear();
    }
    arrived_.notify_all();
    // A probe's log line may wait for the main thread: serve it while the workers finish.
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (busy_ == 0) break;
        }
        ProcessPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::thread& worker : workers_) worker.join();
}

void TFileProber::Add(const std::string& name, int position) {
    {
        std::lock_guard guard(lock_);
        jobs_.push_back({nextSequence_++, name, position});
        ++pending_;
    }
    arrived_.notify_one();
}

void TFileProber::Cancel() {
    std::lock_guard guard(lock_);
    jobs_.clear();
    done_.clear();
    // Files being probed now are dropped when they come back.
    nextHandOver_ = nextSequence_;
    pending_ = 0;
}

int TFileProber::Pending() const {
    std::lock_guard guard(lock_);
    return pending_;
}

void TFileProber::Work() {
    std::unique_lock guard(lock_);
    for (;;) {
        arrived_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        const TJob job = jobs_.front();
        jobs_.pop_front();
        ++busy_;
        guard.unlock();
        TProbedFile file = Probe(job);
        guard.lock();
        --busy_;
        if (job.Sequence < nextHandOver_) continue;  // cancelled meanwhile
        done_.emplace(job.Sequence, std::move(file));
        if (!handOverPosted_) {
            handOverPosted_ = true;
            QMetaObject::invokeMethod(this, &TFileProber::HandOver, Qt::QueuedConnection);
        }
    }
}

TProbedFile TFileProber::Probe(const TJob& job) const {
    TProbedFile file;
    file.Name = job.Name;
    file.Position = job.Position;
    TFFDecoder probe;
    // Threads would take longer to start than the one picture takes to decode (50 ms against
    // 1 ms for a 1080p picture); the workers probe several files at once instead.
    probe.SetThreadCount(1);
    if (!probe.LoadFile(job.Name)) {
        file.OpenError = probe.LastErrMsg();
        const QFileInfo info(QString::fromStdString(job.Name));
        if (info.exists()) file.FileSize = info.size();
        return file;
    }
    file.Opened = true;
    file.Facts = {probe.FileName(),
                  probe.FileInfoText(),
                  probe.FileStreamInfo().Duration,
                  probe.VideoStreamCount(),
                  SourceTracksOf(probe.FormatContext()),
                  probe.FileSize()};
    file.Matroska = IsMatroskaSource(file.Facts.InfoText);
    if (!file.Matroska || probe.VideoStreamCount() <= 0) return file;
    TBitmap bitmap;
    if (!probe.Decode(-1))
        file.LogLine =
            WindowText(QT_TRANSLATE_NOOP("Window", "***解码出现错误: ")) + probe.LastErrMsg();
    else if (!probe.CopyToBitmap(bitmap))
        file.LogLine = WindowText(QT_TRANSLATE_NOOP("Window", "***添加到位图失败, 错误: ")) +
                       probe.LastErrMsg();
    else if (bitmap.Width * bitmap.Height > 0)
        file.Thumbnail = Thumbnail(bitmap, thumbnailSize_);
    return file;
}

void TFileProber::HandOver() {
    QElapsedTimer slice;
    slice.start();
    std::unique_lock guard(lock_);
    handOverPosted_ = false;
    if (stopping_) return;  // the list is going
    while (slice.elapsed() < kHandOverMilliseconds) {
        const auto next = done_.find(nextHandOver_);
        if (next == done_.end()) return;
        TProbedFile file = std::move(next->second);
        done_.erase(next);
        ++nextHandOver_;
        --pending_;
        guard.unlock();
        onProbed_(file);  // may show a message box, which runs the event loop
        guard.lock();
    }
    if (done_.count(nextHandOver_) && !handOverPosted_) {
        handOverPosted_ = true;
        QMetaObject::invokeMethod(this, &TFileProber::HandOver, Qt::QueuedConnection);
    }
}
