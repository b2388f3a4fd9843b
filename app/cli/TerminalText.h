#pragma once
// Text measured in terminal columns: CJK characters take two, combining marks none.

#include <string>

// The columns `text` (UTF-8) takes on a terminal.
int TextColumns(const std::string& text);

// `text` cut to at most `columns`, the middle replaced by "…" when it does not fit.
std::string ShortenMiddle(const std::string& text, int columns);

// The first characters of `text` that fit in `columns`.
std::string CutToColumns(const std::string& text, int columns);

// `text` followed by spaces up to `columns` (at least one space after it).
std::string PadToColumns(const std::string& text, int columns);

// `text` broken at spaces into lines that end by column `columns` (a longer word stays
// whole). Every line begins at column `indent`: the lines after the first are indented by
// that many spaces, the first is where the caller placed it.
std::string WrapText(const std::string& text, int columns, int indent);
