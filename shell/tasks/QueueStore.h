#pragma once
// Keeps the task list's rows between runs: their files, profiles, parameters and effects and
// the output folder, as the queue text (QueueText.h) in one file of the user's data folder.
// The file is written afresh whenever what it would hold changes, and read back at the start.

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "QueueText.h"

class TPfDataAdapter;
class TVideoItemFrm;
struct TProbedFile;

class TQueueStore : public QObject {
    Q_OBJECT
  public:
    // $XDG_DATA_HOME/Brevolt/MkvConverter, else the same below ~/.local/share.
    static QString UserFolder();

    // `rows` are the list's rows in list order; they are read on the main thread only.
    TQueueStore(const QString& folder, TPfDataAdapter& hub,
                const std::vector<TVideoItemFrm*>& rows);
    // Writes what changed since the last look.
    ~TQueueStore() override;

    // Reads the kept queue. The hub takes its output folder; files gone meanwhile are named in
    // the log and left out. The others are returned, in queue order, to be probed; while they
    // are, the file keeps the queue as it was.
    std::vector<std::string> Restore();
    // The stored choices of a probed file when it is the next one being restored; a file that
    // could not be opened any more is named in the log and left out.
    std::optional<TQueuedItem> TakeRestored(const TProbedFile& file);
    // Gives a restored row its stored profile and choices; a row that was converting comes
    // back as not converted, with a line in the log.
    void ApplyTo(TVideoItemFrm& row, const TQueuedItem& stored);
    // The files being restored were dropped from the list.
    void DropRestore();

  private:
    QString FilePath() const;
    void SaveIfChanged();
    void Log(const QString& line) const;

    const QString folder_;
    TPfDataAdapter& hub_;
    const std::vector<TVideoItemFrm*>& rows_;
    std::deque<TQueuedItem> restoring_;
    std::string written_;  // what the file holds
    QString lastError_;    // told once, not at every look
    QTimer watch_;
};
