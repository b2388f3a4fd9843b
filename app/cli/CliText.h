#pragma once
// The converter's own messages speak the user's language: Chinese when the locale asks for
// it, English otherwise. Messages of the media libraries stay as they are written.

#include <string>

// True when LC_ALL, LC_MESSAGES or LANG (the first one set) names a Chinese locale.
bool ChineseMessages();

// The text of the user's language; both are printf formats with the same arguments.
const char* Say(const char* english, const char* chinese);

// The process's name in messages.
inline constexpr const char* kProgram = "mkvconverter-cli";
