/*
 * Measures and fits UTF-8 text by the columns it takes on a terminal. Glyphs splits a string into
 * byte ranges with a width each, and the measuring, cutting and shortening functions work on
 * those, so a valid character is not split. Padding and wrapping build on TextColumns.
 */
#include "TerminalText.h"

#include <algorithm>
#include <vector>

namespace {

// End is one past the last byte, so it can serve directly as a cut position.
struct TGlyph {
    size_t Begin, End;  // bytes
    int Columns;
};

// Control characters, combining marks, zero-width characters and variation selectors take no
// column; East Asian wide forms and many emoji take two. Each code point is judged alone.
int GlyphColumns(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return 0;
    if ((c >= 0x300 && c <= 0x36f) || (c >= 0x200b && c <= 0x200f) || (c >= 0xfe00 && c <= 0xfe0f))
        return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0x303e) ||
                      (c >= 0x3041 && c <= 0x33ff) || (c >= 0x3400 && c <= 0x4dbf) ||
                      (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa000 && c <= 0xa4cf) ||
                      (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
                      (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
                      (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1f64f) ||
                      (c >= 0x1f900 && c <= 0x1f9ff) || (c >= 0x20000 && c <= 0x3fffd);
    return wide ? 2 : 1;
}

// A byte that is not valid UTF-8 counts as one column of its own.
std::vector<TGlyph> Glyphs(const std::string& text) {
    std::vector<TGlyph> glyphs;
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // The lead byte's high bits tell the length: 110 means two bytes, 1110 three and 11110
        // four.
        const size_t length = lead < 0x80       ? 1
                              : lead >> 5 == 6  ? 2
                              : lead >> 4 == 14 ? 3
                              : lead >> 3 == 30 ? 4
                                                : 1;
        // The mask keeps the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for
        // four.
        char32_t c = length == 1 ? lead : lead & (0x3f >> (length - 1));
        bool valid = at + length <= text.size();
        for (size_t i = 1; valid && i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(text[at + i]);
            valid = next >> 6 == 2;
            c = (c << 6) | (next & 0x3f);
        }
        // Only one byte is skipped, so a sequence broken off early does not swallow the character
        // after it.
        if (!valid) {
            glyphs.push_back({at, at + 1, 1});
            ++at;
            continue;
        }
        glyphs.push_back({at, at + length, GlyphColumns(c)});
        at += length;
    }
    return glyphs;
}

}  // namespace

int TextColumns(const std::string& text) {
    int columns = 0;
    for (const TGlyph& glyph : Glyphs(text)) columns += glyph.Columns;
    return columns;
}

// Stops at the first glyph that does not fit, so a wide one at the edge leaves a column unused.
// Combining marks after the last kept character stay, as they need no room.
std::string CutToColumns(const std::string& text, int columns) {
    size_t end = 0;
    for (const TGlyph& glyph : Glyphs(text)) {
        if (glyph.Columns > columns) break;
        columns -= glyph.Columns;
        end = glyph.End;
    }
    return text.substr(0, end);
}

// The ellipsis takes one column of the budget. "abcdefghijklmno.mkv" in 10 columns has 4 for the
// head and 5 for the tail, giving "abcd…o.mkv".
std::string ShortenMiddle(const std::string& text, int columns) {
    if (TextColumns(text) <= columns) return text;
    if (columns <= 0) return "";
    const std::vector<TGlyph> glyphs = Glyphs(text);
    // The tail gets the larger half, for the extension; what the head cannot use goes to it.
    int headRoom = columns - 1 - columns / 2;
    size_t headEnd = 0, tailBegin = text.size();
    for (const TGlyph& glyph : glyphs) {
        if (glyph.Columns > headRoom) break;
        headRoom -= glyph.Columns;
        headEnd = glyph.End;
    }
    int tailRoom = columns / 2 + headRoom;
    for (auto glyph = glyphs.rbegin(); glyph != glyphs.rend(); ++glyph) {
        // The check against headEnd keeps the tail from repeating bytes already in the head.
        if (glyph->Columns > tailRoom || glyph->Begin < headEnd) break;
        tailRoom -= glyph->Columns;
        tailBegin = glyph->Begin;
    }
    return text.substr(0, headEnd) + "…" + text.substr(tailBegin);
}

// Adds at least one space, so text that fills or exceeds the width still stands apart from what
// follows; nothing is cut.
std::string PadToColumns(const std::string& text, int columns) {
    return text + std::string(size_t(std::max(1, columns - TextColumns(text))), ' ');
}

// The first line is returned without its indent, which the caller has already written, but `used`
// counts it. A word wider than the line is not split and runs over.
std::string WrapText(const std::string& text, int columns, int indent) {
    std::string result, line;
    int used = indent;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const int width = TextColumns(word);
        // The 1 is the space that would join the word to the line.
        if (!line.empty() && used + 1 + width > columns) {
            result += line + "\n" + std::string(size_t(indent), ' ');
            line.clear();
            used = indent;
        }
        // A line never starts with the joining space, so spaces at the start of the text vanish,
        // too.
        if (!line.empty()) {
            line += ' ';
            ++used;
        }
        line += word;
        used += width;
        at = end + 1;
    }
    return result + line;
}
