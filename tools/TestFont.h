#pragma once
// A TrueType font of one glyph, made for fixtures: a solid box at U+E000 (a private-use code
// point no installed font draws), so a picture that shows the box was drawn with this font.

#include <string>

inline constexpr char32_t kTestGlyph = 0xE000;
inline constexpr const char* kTestGlyphUtf8 = "\xEE\x80\x80";

// The font file's bytes; `family` is the name styles ask for.
std::string TestGlyphFont(const std::string& family);
