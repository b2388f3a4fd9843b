/*
 * Splits list text into entries and writes single entries back in the same quoting. Both
 * directions share IsListSpace, so what ends an unquoted entry is also what makes QuotedItem add
 * quotes.
 */
#include "ItemList.h"

namespace {

bool IsListSpace(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Tabs and line ends count as blanks too.
    return code >= 1 && code <= 32;
}

}  // namespace

TStringList SplitItemList(const std::string& text) {
    TStringList list;
    size_t i = 0;
    const size_t n = text.size();
    const auto skipSpace = [&] {
        while (i < n && IsListSpace(text[i])) ++i;
    };
    skipSpace();
    while (i < n) {
        std::string entry;
        // A quote left open runs to the end of the text.
        if (text[i] == '"') {
            // Quoted: up to the closing quote; a doubled quote stands for one.
            for (++i; i < n; ++i) {
                if (text[i] != '"')
                    entry += text[i];
                else if (i + 1 < n && text[i + 1] == '"')
                    entry += text[++i];
                else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && text[i] != ',' && !IsListSpace(text[i])) entry += text[i++];
        }
        list.push_back(std::move(entry));
        skipSpace();
        if (i < n && text[i] == ',') {
            // "a,b," yields a third, empty entry, but "a, " yields only "a", since the comma is
            // not the last character.
            if (++i == n) list.emplace_back();  // a comma ending the text adds an empty entry
            skipSpace();
        }
    }
    return list;
}

std::string QuotedItem(const std::string& entry) {
    // An empty entry needs its quotes, or nothing would be read back.
    bool plain = !entry.empty();
    for (char c : entry) plain = plain && c != ',' && c != '"' && !IsListSpace(c);
    if (plain) return entry;
    std::string quoted = "\"";
    for (char c : entry) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}
