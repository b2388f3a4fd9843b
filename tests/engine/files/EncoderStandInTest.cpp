// An encoder the media libraries lack is stood in for by another of the same codec.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestMediaFiles.h"
#include "files/EncoderStandIn.h"

namespace {

class EncoderStandIn : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

// The libraries as a build without SVT-AV1 has them.
const AVCodec* WithoutSvtAv1(const char* name) {
    return std::strcmp(name, "libsvtav1") == 0 ? nullptr : FF.avcodec_find_encoder_by_name(name);
}

const AVCodec* WithoutAnyAv1(const char* name) {
    return std::strncmp(name, "lib", 3) == 0 && std::strstr(name, "av1")
               ? nullptr
               : FF.avcodec_find_encoder_by_name(name);
}

std::string NameOf(const AVCodec* codec) {
    return codec ? codec->name : "none";
}

TEST_F(EncoderStandIn, OnlyAMissingEncoderIsStoodIn) {
    struct TCase {
        const char* Name;
        TEncoderLookup Lookup;
        const char* Expected;
    };
    const TCase cases[] = {
        {"libsvtav1", FF.avcodec_find_encoder_by_name, "libsvtav1"},
        {"libsvtav1", WithoutSvtAv1, "libaom-av1"},
        {"libsvtav1", WithoutAnyAv1, "none"},
        {"libaom-av1", WithoutSvtAv1, "libaom-av1"},
        {"libx264", WithoutAnyAv1, "libx264"},
        {"no-such-encoder", WithoutSvtAv1, "none"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NameOf(FindEncoderOrStandIn(c.Name, c.Lookup)), c.Expected);
    }
}

}  // namespace
