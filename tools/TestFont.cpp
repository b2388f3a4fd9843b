#include "TestFont.h"

#include <cstdint>
#include <map>
#include <vector>

namespace {

using TBytes = std::string;

void U16(TBytes& out, unsigned value) {
    out += char(value >> 8 & 0xFF);
    out += char(value & 0xFF);
}
void U32(TBytes& out, uint32_t value) {
    U16(out, value >> 16);
    U16(out, value & 0xFFFF);
}

uint32_t Checksum(const TBytes& table) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? uint8_t(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

constexpr int kEm = 1000;
// The box: the whole advance but a margin, from the baseline to near the ascent.
constexpr int kLeft = 50, kRight = 950, kBottom = 0, kTop = 750;

TBytes Head() {
    TBytes t;
    U32(t, 0x00010000);
    U32(t, 0x00010000);  // font revision
    U32(t, 0);           // checksum adjustment
    U32(t, 0x5F0F3CF5);
    U16(t, 0x000B);  // baseline at 0, integer scaling
    U16(t, kEm);
    for (int i = 0; i < 4; ++i) U32(t, 0);  // created, modified
    U16(t, kLeft);
    U16(t, kBottom);
    U16(t, kRight);
    U16(t, kTop);
    U16(t, 0);  // mac style
    U16(t, 8);  // smallest readable size
    U16(t, 2);
    U16(t, 0);  // short offsets
    U16(t, 0);
    return t;
}

TBytes Hhea() {
    TBytes t;
    U32(t, 0x00010000);
    U16(t, 800);
    U16(t, uint16_t(-200));
    U16(t, 0);
    U16(t, kEm);  // widest advance
    U16(t, 0);
    U16(t, 0);
    U16(t, kRight);
    U16(t, 1);                              // caret rise
    for (int i = 0; i < 6; ++i) U16(t, 0);  // caret run and offset, reserved
    U16(t, 0);                              // metric format
    U16(t, 2);                              // advances of both glyphs
    return t;
}

TBytes Maxp() {
    TBytes t;
    U32(t, 0x00010000);
    U16(t, 2);  // glyphs
    U16(t, 4);  // points
    U16(t, 1);  // contours
    U16(t, 0);
    U16(t, 0);
    U16(t, 2);  // zones
    for (int i = 0; i < 8; ++i) U16(t, 0);
    return t;
}

TBytes Hmtx() {
    TBytes t;
    U16(t, kEm / 2);  // .notdef
    U16(t, 0);
    U16(t, kEm);  // the box
    U16(t, kLeft);
    return t;
}

// Glyph 0 is empty; glyph 1 one contour of four points on the curve.
TBytes Glyf() {
    TBytes t;
    U16(t, 1);
    U16(t, kLeft);
    U16(t, kBottom);
    U16(t, kRight);
    U16(t, kTop);
    U16(t, 3);  // last point of the contour
    U16(t, 0);  // no instructions
    for (int i = 0; i < 4; ++i) t += char(0x01);
    const int xs[] = {kLeft, kLeft, kRight, kRight}, ys[] = {kBottom, kTop, kTop, kBottom};
    int x = 0, y = 0;
    for (const int to : xs) {
        U16(t, uint16_t(to - x));
        x = to;
    }
    for (const int to : ys) {
        U16(t, uint16_t(to - y));
        y = to;
    }
    if (t.size() % 2) t += '\0';
    return t;
}

TBytes Loca(size_t glyphSize) {
    TBytes t;
    U16(t, 0);
    U16(t, 0);
    U16(t, unsigned(glyphSize / 2));
    return t;
}

// Format 4: U+E000 to glyph 1, and the closing segment.
TBytes Cmap() {
    TBytes sub;
    const unsigned segments = 2;
    U16(sub, 4);
    U16(sub, 16 + segments * 8);
    U16(sub, 0);
    U16(sub, segments * 2);
    U16(sub, 4);  // search range
    U16(sub, 1);  // entry selector
    U16(sub, 0);  // range shift
    U16(sub, unsigned(kTestGlyph));
    U16(sub, 0xFFFF);
    U16(sub, 0);
    U16(sub, unsigned(kTestGlyph));
    U16(sub, 0xFFFF);
    U16(sub, uint16_t(1 - int(kTestGlyph)));
    U16(sub, 1);
    U16(sub, 0);
    U16(sub, 0);
    TBytes t;
    U16(t, 0);
    U16(t, 1);
    U16(t, 3);  // Windows, Unicode BMP
    U16(t, 1);
    U32(t, 12);
    return t + sub;
}

TBytes Name(const std::string& family) {
    const std::map<int, std::string> names = {
        {1, family}, {2, "Regular"}, {4, family}, {6, "TestGlyphs"}};
    TBytes records, strings;
    for (const auto& [id, text] : names) {
        TBytes wide;
        for (const char c : text) U16(wide, uint8_t(c));
        U16(records, 3);
        U16(records, 1);
        U16(records, 0x409);
        U16(records, unsigned(id));
        U16(records, unsigned(wide.size()));
        U16(records, unsigned(strings.size()));
        strings += wide;
    }
    TBytes t;
    U16(t, 0);
    U16(t, unsigned(names.size()));
    U16(t, unsigned(6 + records.size()));
    return t + records + strings;
}

TBytes Post() {
    TBytes t;
    U32(t, 0x00030000);
    for (int i = 0; i < 7; ++i) U32(t, 0);
    return t;
}

}  // namespace

std::string TestGlyphFont(const std::string& family) {
    const TBytes glyf = Glyf();
    // In the order of their tags, as the table directory lists them.
    const std::vector<std::pair<std::string, TBytes>> tables = {
        {"cmap", Cmap()}, {"glyf", glyf},         {"head", Head()},
        {"hhea", Hhea()}, {"hmtx", Hmtx()},       {"loca", Loca(glyf.size())},
        {"maxp", Maxp()}, {"name", Name(family)}, {"post", Post()}};
    TBytes font;
    U32(font, 0x00010000);
    U16(font, unsigned(tables.size()));
    U16(font, 128);  // search range: the largest power of two of tables (8), * 16
    U16(font, 3);
    U16(font, unsigned(tables.size() * 16 - 128));
    size_t offset = 12 + tables.size() * 16;
    TBytes data;
    for (const auto& [tag, table] : tables) {
        font += tag;
        U32(font, Checksum(table));
        U32(font, uint32_t(offset + data.size()));
        U32(font, uint32_t(table.size()));
        data += table;
        while (data.size() % 4) data += '\0';
    }
    return font + data;
}
