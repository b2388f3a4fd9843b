#include "shell/panel/LogHistory.h"

#include <QRegularExpression>

void TLogHistory::Add(const QString& text, bool library) {
    entries_.push_back({text, LevelOf(text), library});
    emit Added(entries_.back());
}

QString TLogHistory::Text(int level, bool withLibrary) const {
    QStringList lines;
    for (const TLogEntry& entry : entries_)
        if (Shown(entry, level, withLibrary)) lines << entry.Text;
    return lines.join('\n');
}

bool TLogHistory::Shown(const TLogEntry& entry, int level, bool withLibrary) {
    return entry.Level <= level && (withLibrary || !entry.Library);
}

int TLogHistory::LevelOf(const QString& line) {
    static const QRegularExpression prefix("^#\\d+\\.(\\d): ");
    const QRegularExpressionMatch match = prefix.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : kInfoLevel;
}
