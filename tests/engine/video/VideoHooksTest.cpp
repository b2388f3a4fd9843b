// Hooks and previews of pictures: drawing, write-back, detaching and failing hooks, the
// frame-processing libraries, and previews at most ten times a second.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "MainThread.h"
#include "OutputPathFixtures.h"
#include "video/VideoOutput.h"
#include "video/VideoPreprocess.h"

namespace {

class TVideoHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
        hooks = std::make_unique<TVideoHooks>(libraries, this);
    }

    // Encodes `frames` grey 64x64 pictures through the output hook into an MKV file and
    // returns the luma of the decoded pictures at (x, y).
    std::vector<int> EncodeAndProbe(int frames, int x, int y) {
        const std::string path = TestFolder() + "hooked.mkv";
        TCodecContextPtr encoder =
            OpenVideoEncoder("mpeg4", 64, 64, {25, 1}, AV_PIX_FMT_YUV420P, 0, {{"qmax", "2"}});
        if (!encoder) return {};
        {
            TTestOutput output(path);
            AVStream* stream = output.AddStream(encoder.get());
            TFrameSyncCounts counts;
            int64_t syncPts = 0;
            int frameNumber = 0;
            TVideoOutput video(encoder.get(), stream, {}, nullptr, *hooks, counts, output.Sink(),
                               nullptr, this, syncPts, frameNumber);
            TFramePtr picture = MakePicture(64, 64, AV_PIX_FMT_YUV420P, 128);
            for (int k = 0; k < frames; ++k) video.Out(picture.get(), k * 40000, 0);
            video.Flush();
            output.Finish();
        }
        std::vector<int> luma;
        DecodeFile(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame* frame, int64_t) {
            luma.push_back(frame->data[0][y * frame->linesize[0] + x]);
        });
        return luma;
    }

    TVideoHookLibraries libraries;
    std::unique_ptr<TVideoHooks> hooks;
};

// Draws a white square at 16..31 in both directions.
void DrawSquare(TBitmap& bitmap) {
    for (int row = 16; row < 32; ++row)
        std::fill_n(bitmap.ScanLine(row) + 16 * 3, 16 * 3, uint8_t(255));
}

TEST_F(TVideoHooksTest, WhatTheOutputHookDrawsIsEncoded) {
    int calls = 0;
    hooks->OutputHook = [&](TBitmap& bitmap, bool&, bool&, int64_t pts, int frameNumber) {
        EXPECT_EQ(bitmap.Width, 64);
        EXPECT_EQ(pts, int64_t(calls) * 40000);
        EXPECT_EQ(frameNumber, ++calls);
        DrawSquare(bitmap);
    };
    const std::vector<int> inside = EncodeAndProbe(5, 24, 24);
    EXPECT_EQ(calls, 5);
    ASSERT_EQ(inside.size(), 5u);
    for (int luma : inside) EXPECT_GT(luma, 220);
    calls = 0;
    for (int luma : EncodeAndProbe(1, 4, 4)) EXPECT_NEAR(luma, 128, 6);
}

TEST_F(TVideoHooksTest, HooksThatDetachFailOrKeepTheirDrawingChangeNothingFurther) {
    struct {
        const char* Name;
        bool Detach, WriteBack, Throw;
        int Calls;
    } const cases[] = {{"detach", true, true, false, 1},
                       {"no write-back", false, false, false, 4},
                       {"throws", false, true, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        int calls = 0;
        hooks->OutputHook = [&](TBitmap& bitmap, bool& detach, bool& writeBack, int64_t, int) {
            ++calls;
            detach = c.Detach;
            if (!c.Detach) DrawSquare(bitmap);
            writeBack = c.WriteBack;
            if (c.Throw) throw std::runtime_error("boom");
        };
        for (int luma : EncodeAndProbe(4, 24, 24)) EXPECT_NEAR(luma, 128, 6);
        EXPECT_EQ(calls, c.Calls);
        EXPECT_EQ(log.Has(llError, "Error occurs VideoHook event: boom"), c.Throw);
        // Only a hook that asked to be detached is.
        EXPECT_EQ(!hooks->OutputHook, c.Detach);
    }
}

TEST_F(TVideoHooksTest, TheInputHookOrElseTheLibrariesChangeACopyOfTheDecodedPicture) {
    TFramePtr decoded = MakePicture(64, 64, AV_PIX_FMT_YUV420P, 128);
    TVideoPreprocessor preprocessor(*hooks, TDeinterlace::Off, this);
    int seenFrame = 0;
    hooks->InputHook = [&](TBitmap& bitmap, bool&, bool&, int64_t, int frameNumber) {
        seenFrame = frameNumber;
        DrawSquare(bitmap);
    };
    int delivered = 0;
    const auto check = [&](int expectedLuma) {
        return [&, expectedLuma](const AVFrame* picture, int64_t pts) {
            ++delivered;
            EXPECT_EQ(pts, 1234);
            EXPECT_NEAR(picture->data[0][24 * picture->linesize[0] + 24], expectedLuma, 3);
        };
    };
    preprocessor.Process(decoded.get(), 1234, 1, check(235));
    preprocessor.Process(decoded.get(), 1234, 2, check(235));
    EXPECT_EQ(seenFrame, 2);
    EXPECT_EQ(decoded->data[0][24 * decoded->linesize[0] + 24], 128);

    // Without an input hook, a frame-processing library sees the copy.
    hooks->InputHook = nullptr;
    libraries.push_back(std::make_unique<TVideoHookLibrary>(
        [](void*, TVHookPicture* picture, int format, int width, int height, int64_t pts) {
            EXPECT_EQ(format, AV_PIX_FMT_YUV420P);
            EXPECT_EQ(pts, 1234);
            for (int row = 0; row < height; ++row)
                std::fill_n(picture->data[0] + row * picture->linesize[0], width, uint8_t(16));
        },
        [](void*) {}, nullptr));
    preprocessor.Process(decoded.get(), 1234, 3, check(16));
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(decoded->data[0][24 * decoded->linesize[0] + 24], 128);
}

TEST_F(TVideoHooksTest, DeinterlacingDeliversEveryPictureWithItsTime) {
    TVideoPreprocessor preprocessor(*hooks, TDeinterlace::All, this);
    std::vector<int64_t> times;
    const TPictureSink keep = [&](const AVFrame* picture, int64_t pts) {
        EXPECT_EQ(picture->width, 64);
        times.push_back(pts);
    };
    TFramePtr picture = MakePicture(64, 64);
    picture->interlaced_frame = 1;
    for (int k = 0; k < 5; ++k) preprocessor.Process(picture.get(), k * 40000, k + 1, keep);
    preprocessor.Flush(5, keep);
    EXPECT_THAT(times, testing::ElementsAre(0, 40000, 80000, 120000, 160000));
}

// Without the filter library the pictures go on undeinterlaced, and the log says why.
TEST_F(TVideoHooksTest, DeinterlacingWithoutTheFilterLibraryPassesThePicturesAndSaysWhy) {
    TVideoPreprocessor preprocessor(*hooks, TDeinterlace::All, this);
    std::vector<int64_t> times;
    const TPictureSink keep = [&](const AVFrame*, int64_t pts) { times.push_back(pts); };
    TFramePtr picture = MakePicture(64, 64);
    const TLogCapture log;
    {
        const TBrokenFilterLibrary broken;
        preprocessor.Process(picture.get(), 40000, 1, keep);
        EXPECT_TRUE(log.Has(llError,
                            "Deinterlacing failed. The filter library could not be loaded: "
                            "Load library " +
                                broken.Path + " error: "));
    }
    preprocessor.Process(picture.get(), 80000, 2, keep);
    preprocessor.Flush(2, keep);
    EXPECT_THAT(times, testing::ElementsAre(40000, 80000));
}

TEST_F(TVideoHooksTest, PreviewBitmapsArriveAtMostTenTimesASecond) {
    int previews = 0;
    hooks->Preview.BitmapHandler = [&](const TBitmap& bitmap, int64_t, int) {
        EXPECT_EQ(bitmap.Width, 64);
        ++previews;
    };
    hooks->Preview.SetFlags(kPreviewBitmapFlag);
    TFramePtr picture = MakePicture(64, 64);
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 60; ++k) {
        hooks->OutputPicture(picture.get(), k * 40000, k + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(previews, 2);
    EXPECT_LE(previews, int(seconds * 10) + 1);
}

// A window that counts its paints and closes after `openFor` of them.
struct TTestWindow : TPreviewWindow {
    static inline int Paints = 0, Made = 0, Destroyed = 0, OpenFor = 0;
    static inline std::thread::id PaintThread;
    TTestWindow() { ++Made; }
    ~TTestWindow() override { ++Destroyed; }
    bool Paint(const TBitmap& bitmap, int64_t) override {
        EXPECT_EQ(bitmap.Width, 64);
        PaintThread = std::this_thread::get_id();
        return ++Paints < OpenFor;
    }
};

TEST_F(TVideoHooksTest, ThePreviewWindowPaintsOnTheMainThreadUntilItIsClosed) {
    THeadlessDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    SetPreviewWindowFactory([] { return std::make_unique<TTestWindow>(); });
    TTestWindow::OpenFor = 3;
    hooks->Preview.SetFlags(kPreviewWindowFlag);
    std::atomic<bool> done = false;
    std::thread worker([&] {
        TFramePtr picture = MakePicture(64, 64);
        for (int k = 0; k < 50; ++k) {
            hooks->OutputPicture(picture.get(), k * 40000, k + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        done = true;
    });
    while (!done) dispatcher.WaitAndProcess(std::chrono::milliseconds(10));
    worker.join();
    EXPECT_EQ(TTestWindow::Paints, 3);
    EXPECT_EQ(TTestWindow::PaintThread, std::this_thread::get_id());
    EXPECT_EQ(hooks->Preview.Flags(), 0);
    EXPECT_EQ(TTestWindow::Made, 1);
    EXPECT_EQ(TTestWindow::Destroyed, 1);
    SetPreviewWindowFactory(nullptr);
    SetMainThreadDispatcher(nullptr);
}

}  // namespace
