#pragma once
// The preview's snapshot: a picture saved as a JPEG file named with 16 random letters.

#include <string>

#include "FrameBitmap.h"

// Writes the 24-bit picture into `folder`; the file's path on success, empty when writing
// failed (a picture without pixels is never written).
std::string SaveSnapshot(const TBitmap& picture, const std::string& folder);
