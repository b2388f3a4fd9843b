#pragma once
// The language both programs speak: Chinese or English.

// MKVCONVERTER_LANG ("zh" or "en") when it names one; otherwise true when LC_ALL,
// LC_MESSAGES or LANG (the first one set) names a Chinese locale. Looked up once.
bool ChineseLanguage();

// The text of the user's language; both are printf formats with the same arguments.
const char* Say(const char* english, const char* chinese);
