// A copy profile through the conversion settings build: the watermark it cannot draw ends
// the job with the engine's refusal, and without it the tracks are copied.
#include <filesystem>

#include "ConversionSettings.h"
#include "FFDecode.h"
#include "SourceTracks.h"
#include "TranscodeHelpers.h"

namespace {

TProfile CopyProfile() {
    TProfile profile;
    profile.Name = "Remux";
    profile.DefaultExt = "mkv";
    auto video = std::make_unique<TVideoCodec>();
    video->Name = video->Codec = "copy";
    video->Size = video->FrameRate = video->CurrentAspect = "ignore_me";
    profile.VideoCodecs.push_back(std::move(video));
    auto audio = std::make_unique<TAudioCodec>();
    audio->Name = audio->Codec = "copy";
    profile.AudioCodecs.push_back(std::move(audio));
    profile.DefaultVideoCodec = profile.DefaultAudioCodec = "copy";
    return profile;
}

class CopyProfileTest : public TJobTest {
  protected:
    // Runs the item's conversion of `source` (on a job of its own, else the fixture's); the
    // record of the run.
    TRunRecord Run(TMediaInfo& item, const std::string& source, std::string& output,
                   TCustomFFmpeg* own = nullptr) {
        TCustomFFmpeg& job = own ? *own : this->job;
        TRunRecord record;
        TInputOptions input = BuildInputOptions(item);
        TOutputOptions out = BuildOutputOptions(item, TestFolder());
        output = out.FileName;
        job.OptionStage().ApplyInputOptions(input, source);
        if (!job.OpenInput(source)) {
            ADD_FAILURE() << job.LastErrorText();
            return record;
        }
        job.OptionStage().ApplyOutputOptions(out, out.FileName);
        if (job.AddOutput(out.FileName, false) < 0) {
            ADD_FAILURE() << job.LastErrorText();
            return record;
        }
        job.OptionStage().AddRecordStreams(out);
        Record(job, record);
        job.StartJob(false);
        return record;
    }
    TMediaInfo Item(const std::string& source, const TProfile& profile) {
        TMediaInfo item;
        TFFDecoder probe;
        EXPECT_TRUE(probe.LoadFile(source));
        AttachSource(item, {source, probe.FileInfoText(), probe.FileStreamInfo().Duration,
                            probe.VideoStreamCount(), SourceTracksOf(probe.FormatContext()),
                            probe.FileSize()});
        TItemChoices choices;
        ApplyProfile(item, choices, profile, probe.FileStreamInfo().Duration);
        return item;
    }
};

TTestMediaSpec TwoSounds() {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    spec.AudioStreams = 2;
    return spec;
}

TEST_F(CopyProfileTest, AWatermarkIsRefused) {
    const std::string source = MediaFile("copy-profile.mkv", TwoSounds());
    const TProfile profile = CopyProfile();
    TMediaInfo item = Item(source, profile);
    item.Watermark = std::make_unique<TWatermarkEffect>();
    item.Watermark->Applied = true;
    std::string output;
    const TRunRecord run = Run(item, source, output);
    EXPECT_TRUE(run.Failed);
    EXPECT_EQ(run.ErrorMessage,
              "-vcodec copy and VideoHook are incompatible (frames are not decoded)");
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_NE(CopyConflictText(item), "");
}

TEST_F(CopyProfileTest, WithoutEffectsEveryTrackIsCopied) {
    const std::string source = MediaFile("copy-profile.mkv", TwoSounds());
    const TProfile profile = CopyProfile();
    TMediaInfo item = Item(source, profile);
    std::string output;
    const TRunRecord run = Run(item, source, output);
    EXPECT_TRUE(run.Finished) << run.ErrorMessage;
    const TMediaPackets packets = ReadPackets(output);
    ASSERT_EQ(packets.Error, "");
    ASSERT_EQ(packets.Streams.size(), 3u);  // the picture and both sounds
    EXPECT_EQ(packets.Streams[2].Type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(packets.Streams[2].Count, packets.Streams[1].Count);
}

// The row's chapters go along, into Matroska and MP4 alike, unless it drops them.
TEST_F(CopyProfileTest, ChaptersGoAlongUnlessTheRowDropsThem) {
    TTestMediaSpec spec = TwoSounds();
    spec.Chapters = 3;
    const std::string source = MediaFile("copy-profile-chapters.mkv", spec);
    TProfile profile = CopyProfile();
    for (const char* ext : {"mkv", "mp4"})
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(std::string(ext) + (keep ? " kept" : " dropped"));
            profile.DefaultExt = ext;
            TMediaInfo item = Item(source, profile);
            item.KeepChapters = keep;
            std::string output;
            TCustomFFmpeg own;
            own.ResetJob();
            const TRunRecord run = Run(item, source, output, &own);
            ASSERT_TRUE(run.Finished) << run.ErrorMessage;
            TFFDecoder written;
            ASSERT_TRUE(written.LoadFile(output));
            EXPECT_EQ(written.FormatContext()->nb_chapters, keep ? 3u : 0u);
        }
}

}  // namespace
