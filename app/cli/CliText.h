#pragma once
// The converter's own messages speak the user's language (UiLanguage.h). Messages of the
// media libraries stay as they are written.

#include "UiLanguage.h"

// The process's name in messages.
inline constexpr const char* kProgram = "mkvconverter-cli";
