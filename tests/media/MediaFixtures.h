#pragma once
// Shared by the media tests: the libraries, and fixture files generated on first use.

#include <string>

#include "TestMedia.h"

// Loads the encoder's libraries once per process; false (with the reason) when they fail.
bool LoadMediaLibraries(std::string& error);

// A temporary folder of this test process, removed when the process ends.
const std::string& FixtureFolder();

// The file `name` in the fixture folder, generated from `spec` the first time it is asked
// for; empty with `error` set when generation fails.
std::string Fixture(const std::string& name, const TTestMediaSpec& spec, std::string& error);

// Gtest helpers: fail the current test when the libraries or the fixture are missing.
#define REQUIRE_MEDIA_LIBRARIES()                                  \
    do {                                                           \
        std::string loadError_;                                    \
        ASSERT_TRUE(LoadMediaLibraries(loadError_)) << loadError_; \
    } while (false)
