/*
 * Tests the option context, which takes options as text, sets them on its own codec, format and
 * scaler contexts and later copies them to real ones. SetOption tries a name on the contexts and
 * records it when one accepts it; ApplyOptions then carries over the recorded options that fit the
 * given flags. The fixture collects log messages through the process-wide logger, so it has to
 * remove its handler and restore the level after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FFLog.h"
#include "MediaFixtures.h"
#include "OptionContext.h"

namespace {

class OptionContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_MEDIA_LIBRARIES();
        TFFLogger& logger = GetLogger();
        savedLevel_ = logger.LogLevel();
        // Messages arrive during the call that causes them, so a test can check messages_ straight
        // afterwards.
        logger.SetTriggerEventInMainThread(false);
        logger.SetOnLog([this](const TLogInfo& info) { messages_.push_back(info.LogMsg); });
        options_ = std::make_unique<TOptionContext>(SWS_BICUBIC);
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture, which is about to be destroyed, while the
        // logger lives on.
        GetLogger().SetOnLog(nullptr);
        GetLogger().SetLogLevel(savedLevel_);
    }
    static std::string Text(void* context, const char* name) {
        uint8_t* value = nullptr;
        if (FF.av_opt_get(context, name, 0, &value) < 0) return "?";
        // av_opt_get allocates the text and leaves it to the caller. The returned string is built
        // before owned frees the buffer.
        TLibraryBuffer<uint8_t> owned(value);
        return reinterpret_cast<const char*>(value);
    }
    AVCodecContext* Codec(AVMediaType type) { return options_->CodecContext(type); }

    std::unique_ptr<TOptionContext> options_;
    std::vector<std::string> messages_;
    TLogLevel savedLevel_ = llInfo;
};

}  // namespace

TEST_F(OptionContextTest, SetsANameOnEveryContextThatKnowsIt) {
    // The subtitle context does not know "b", so its value is compared with the one it had before.
    const int64_t subtitleBitRate = Codec(AVMEDIA_TYPE_SUBTITLE)->bit_rate;
    // Blanks around name and value are dropped; the name is recorded below as "b".
    ASSERT_TRUE(options_->SetOption(" b ", " 64000 "));
    EXPECT_EQ(Codec(AVMEDIA_TYPE_VIDEO)->bit_rate, 64000);
    EXPECT_EQ(Codec(AVMEDIA_TYPE_AUDIO)->bit_rate, 64000);
    EXPECT_EQ(Codec(AVMEDIA_TYPE_SUBTITLE)->bit_rate, subtitleBitRate);

    ASSERT_TRUE(options_->SetOption("ar", "22050"));  // an audio option only
    EXPECT_EQ(Codec(AVMEDIA_TYPE_AUDIO)->sample_rate, 22050);
    EXPECT_EQ(Codec(AVMEDIA_TYPE_VIDEO)->sample_rate, 0);

    ASSERT_TRUE(options_->SetOption("probesize", "5000000"));
    EXPECT_EQ(options_->FormatContext()->probesize, 5000000);
    ASSERT_TRUE(options_->SetOption("sws_flags", "bilinear"));
    EXPECT_EQ(Text(options_->ScalerContext(), "sws_flags"), "0x00000002");  // SWS_BILINEAR

    EXPECT_EQ(options_->OptionNames(),
              (std::vector<std::string>{"b", "ar", "probesize", "sws_flags"}));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(OptionContextTest, ALeadingTypeLetterNamesTheContext) {
    // No option is called "vqmin", so the "v" selects the video context and "qmin" is set and
    // recorded. Audio knows "qmin" too but is left alone.
    ASSERT_TRUE(options_->SetOption("vqmin", "5"));
    EXPECT_EQ(Codec(AVMEDIA_TYPE_VIDEO)->qmin, 5);
    EXPECT_NE(Codec(AVMEDIA_TYPE_AUDIO)->qmin, 5);
    ASSERT_TRUE(options_->SetOption("aframe_size", "512"));
    EXPECT_EQ(Codec(AVMEDIA_TYPE_AUDIO)->frame_size, 512);
    EXPECT_EQ(Codec(AVMEDIA_TYPE_VIDEO)->frame_size, 0);
    EXPECT_EQ(options_->OptionNames(), (std::vector<std::string>{"qmin", "frame_size"}));
}

TEST_F(OptionContextTest, RefusalsAndTheInvalidValueMessage) {
    EXPECT_FALSE(options_->SetOption("no_such_option", "1"));
    EXPECT_FALSE(options_->SetOption("", "1"));
    // A value of nothing but blanks counts as empty. Like an unknown name, it is refused without a
    // message.
    EXPECT_FALSE(options_->SetOption("b", "  "));
    EXPECT_TRUE(messages_.empty());

    EXPECT_FALSE(options_->SetOption("b", "fast"));
    ASSERT_FALSE(messages_.empty());  // the library's own complaints come first
    EXPECT_EQ(messages_.back(), "Invalid value \"fast\" for option \"b\"");
    // A refused value must not leave its name behind, or ApplyOptions would later copy an option
    // nobody set.
    EXPECT_TRUE(options_->OptionNames().empty());
}

// The logger serves every job of the process: one job's option must not flood the others.
TEST_F(OptionContextTest, ADebugOptionLeavesTheProcessLogLevel) {
    GetLogger().SetLogLevel(llInfo);
    ASSERT_TRUE(options_->SetOption("debug", "pict"));
    EXPECT_EQ(GetLogger().LogLevel(), llInfo);
}

TEST_F(OptionContextTest, ApplyOptionsCopiesMatchingOptionsToARealContext) {
    ASSERT_TRUE(options_->SetOption("b", "64000"));
    ASSERT_TRUE(options_->SetOption("g", "12"));
    ASSERT_TRUE(options_->SetOption("ar", "22050"));
    const AVCodec* encoder = FF.avcodec_find_encoder_by_name("mpeg4");
    ASSERT_NE(encoder, nullptr);
    TCodecContextPtr target(FF.avcodec_alloc_context3(encoder));
    // The flags choose what is copied: "b" and "g" are video encoding options, "ar" is not.
    options_->ApplyOptions(target.get(), Codec(AVMEDIA_TYPE_VIDEO),
                           AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
    EXPECT_EQ(target->bit_rate, 64000);
    EXPECT_EQ(target->gop_size, 12);
    EXPECT_EQ(target->sample_rate, 0);  // an audio option stays behind

    TCodecContextPtr audio(FF.avcodec_alloc_context3(FF.avcodec_find_encoder_by_name("aac")));
    // The same three options now give the audio encoder "b" and "ar".
    options_->ApplyOptions(audio.get(), Codec(AVMEDIA_TYPE_AUDIO),
                           AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
    EXPECT_EQ(audio->bit_rate, 64000);
    EXPECT_EQ(audio->sample_rate, 22050);
}
