#pragma once
// Shared by the media tests.

#include "TestMediaFiles.h"

// Fails the current test when the libraries cannot be loaded.
#define REQUIRE_MEDIA_LIBRARIES()                                    \
    do {                                                             \
        std::string loadError_;                                      \
        ASSERT_TRUE(LoadEncoderLibraries(loadError_)) << loadError_; \
    } while (false)
