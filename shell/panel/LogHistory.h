#pragma once
// The whole log of a run: every line the program and the media libraries wrote, with its level
// and where it came from, for the log window. The log box shows only the latest program line.

#include <QObject>
#include <QString>
#include <vector>

struct TLogEntry {
    QString Text;
    int Level;     // the logger's levels, 3 error ... 7 debug
    bool Library;  // written by the media libraries
};

class TLogHistory : public QObject {
    Q_OBJECT
  public:
    // Lines the program writes without a level count as information.
    static constexpr int kErrorLevel = 3, kInfoLevel = 5, kDebugLevel = 7;

    using QObject::QObject;

    void Add(const QString& text, bool library);
    const std::vector<TLogEntry>& Entries() const { return entries_; }
    // The lines at `level` or more important, one a line; the libraries' only when asked.
    QString Text(int level, bool withLibrary) const;
    static bool Shown(const TLogEntry& entry, int level, bool withLibrary);

    // The level of a "#thread.level: message" line; other lines are information.
    static int LevelOf(const QString& line);

  signals:
    void Added(const TLogEntry& entry);

  private:
    std::vector<TLogEntry> entries_;
};
