#pragma once
// The catalog's texts are Chinese; in English (UiLanguage.h) both programs show them through
// a glossary of the words they use.

#include <string>

// `text` as the user's language shows it: unchanged in a Chinese locale, else with every
// known Chinese word in English (unknown words stay as they are).
std::string CatalogText(const std::string& text);
// The same for a name that heads a line: an English first word is capitalised.
std::string CatalogName(const std::string& text);
