#pragma once
// The window's setting 同时转换: how many conversions run at once, kept with the user's other
// settings; 0 (the default) lets the machine decide.

constexpr int kMostAtOnce = 64;

int RememberedAtOnce();  // 0 to kMostAtOnce
void RememberAtOnce(int atOnce);
