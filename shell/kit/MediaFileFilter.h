#pragma once
// The open dialog's file types: pairs of description and patterns separated by "|". The
// folder scan takes the same text, so every extension it names qualifies.

#include <QString>

extern const char kMediaFileFilter[];

// The same filter in Qt's form, one "description (patterns)" per line. Patterns are given in
// upper and lower case, as Linux file names are case-sensitive.
QString QtFileFilter(const QString& pipeFilter);
