// The player in the real Qt widget on an X server: a generated file is played and the
// screenshot of the window shows its picture where the layout puts it.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "PreviewPlayer.h"
#include "TestMediaFiles.h"
#include "shell/bridges/PlayerDisplayWidget.h"
#include "shell/bridges/QtDispatcher.h"

namespace {

bool Near(QColor colour, int r, int g, int b) {
    constexpr int kTolerance = 40;
    return std::abs(colour.red() - r) < kTolerance && std::abs(colour.green() - g) < kTolerance &&
           std::abs(colour.blue() - b) < kTolerance;
}

QImage Screenshot(QWidget& widget) {
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

// The pattern's four bars over the top three quarters of the picture in `area`, black above it.
bool ShowsPattern(const QImage& shot, QRect area) {
    const int y = area.top() + area.height() * 3 / 8;
    const int quarter = area.width() / 4;
    auto at = [&](int bar) {
        return shot.pixelColor(area.left() + quarter * bar + quarter / 2, y);
    };
    return Near(at(0), 255, 0, 0) && Near(at(1), 0, 255, 0) && Near(at(2), 0, 0, 255) &&
           Near(at(3), 255, 255, 255) &&
           (area.top() < 4 || Near(shot.pixelColor(area.center().x(), area.top() / 2), 0, 0, 0));
}

}  // namespace

class PlayerDisplayWidgetTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        QVERIFY2(LoadEncoderLibraries(error), error.c_str());
        QVERIFY2(TPreviewPlayer::LoadAVLib("", error), error.c_str());
    }

    void playsIntoTheWidgetAndFollowsItsSize() {
        TTestMediaSpec spec = ClipSpec(640, 360, 3);
        std::string error;
        const std::string file = GeneratedFile("widget.mkv", spec, error);
        QVERIFY2(!file.empty(), error.c_str());

        TQtDispatcher dispatcher;
        TPlayerDisplayWidget widget;
        widget.resize(400, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        TPreviewPlayer player;
        QVERIFY2(player.Open(file, &widget), player.LastErrMsg().c_str());

        // 16:9 in 400 x 300: 400 x 224 at y = 38.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(ShowsPattern(shot = Screenshot(widget), {0, 38, 400, 224}), 10000);
        shot.save(QDir::current().filePath("player-widget-400x300.png"));

        player.TogglePause();
        widget.resize(200, 300);  // 200 x 112 at y = 94
        QTRY_VERIFY_WITH_TIMEOUT(ShowsPattern(shot = Screenshot(widget), {0, 94, 200, 112}), 10000);
        shot.save(QDir::current().filePath("player-widget-200x300.png"));
        player.Stop(true);
        QVERIFY(!player.Playing());
    }

    // A styled cue in the file shows where and how its style says, laid out for the size the
    // picture is shown: in cyan at the top left of the picture, over the red bar, and nothing
    // where a plain cue would stand.
    void aStyledCueShowsAsItsStyleSays() {
        TTestMediaSpec spec = ClipSpec(640, 360, 3);
        spec.AudioCodec.clear();
        TTestSubtitleTrack sign;
        sign.Codec = "ass";
        sign.Text = "{\\an7\\pos(8,8)\\c&HFFFF00&\\fs40}Sign";
        sign.Cues = {{0.0, 3.0}};
        spec.SubtitleTracks = {sign};
        std::string error;
        const std::string file = GeneratedFile("widget-styled-cue.mkv", spec, error);
        QVERIFY2(!file.empty(), error.c_str());

        TQtDispatcher dispatcher;
        TPlayerDisplayWidget widget;
        widget.resize(400, 300);  // the picture: 400 x 224 at y = 38
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        TPreviewPlayer player;
        QVERIFY2(player.Open(file, &widget), player.LastErrMsg().c_str());
        const auto cyanIn = [](const QImage& shot, QRect area) {
            int cyan = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    cyan += Near(shot.pixelColor(x, y), 0, 255, 255);
            return cyan;
        };
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(cyanIn(shot = Screenshot(widget), {0, 38, 100, 60}) > 50, 10000);
        player.Stop(true);
        QCOMPARE(cyanIn(shot, {100, 38, 300, 224}), 0);  // right of the sign, down to the bottom
        QCOMPARE(cyanIn(shot, {0, 98, 100, 164}), 0);    // below it
        shot.save(QDir::current().filePath("player-widget-styled-cue.png"));
    }

    // A picture whose width is no multiple of the scaler's blocks: nothing of it spills beside
    // it (the white bar left a grey strip right of a portrait picture).
    void aPortraitPictureLeavesItsSidesBlack() {
        TTestMediaSpec spec = ClipSpec(180, 320, 2);
        std::string error;
        const std::string file = GeneratedFile("widget-portrait.mkv", spec, error);
        QVERIFY2(!file.empty(), error.c_str());

        TQtDispatcher dispatcher;
        TPlayerDisplayWidget widget;
        widget.resize(345, 260);  // the effects editor's panels: 146 x 260 at x = 99
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        TPreviewPlayer player;
        QVERIFY2(player.Open(file, &widget), player.LastErrMsg().c_str());
        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT(ShowsPattern(shown = widget.Picture(), {99, 0, 146, 260}), 10000);
        player.Stop(true);
        const int y = 260 * 3 / 8;
        QVERIFY(Near(shown.pixelColor(244, y), 255, 255, 255));
        for (int x : {98, 245, 246, 247, 250, 255, 270, 300, 344})
            QVERIFY2(shown.pixelColor(x, y) == QColor(Qt::black), qPrintable(QString::number(x)));
    }

    // The subtitles' layer is laid over the scaled picture at its place in the picture's
    // rectangle, blended by its alpha and cut at the rectangle; a picture without one is left
    // as it is.
    void laysTheSubtitlesOverThePicture() {
        TPlayerDisplayWidget widget;
        widget.resize(320, 240);
        QVERIFY(widget.OpenSurface(320, 240));
        std::vector<uint8_t> luma(160 * 120, 16), chroma(80 * 60, 128);
        TYUVPicture picture;
        picture.Planes[0] = luma.data();
        picture.Planes[1] = picture.Planes[2] = chroma.data();
        picture.Linesizes[0] = 160;
        picture.Linesizes[1] = picture.Linesizes[2] = 80;
        picture.Width = 160;
        picture.Height = 120;
        const auto redIn = [&](QRect area, int least, int most) {
            const QImage shown = widget.Picture();
            int red = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    red += c.red() >= least && c.red() <= most && c.green() < 20;
                }
            return red;
        };
        const TDisplayRect rect{0, 30, 320, 180};  // letterboxed
        widget.ShowPicture(picture, rect);
        QCOMPARE(redIn({0, 0, 320, 240}, 60, 255), 0);
        // Opaque red on top, half transparent red below it; its last rows lie past the
        // picture, over the black bar.
        TSubtitleLayer layer;
        layer.Left = 100;
        layer.Top = 160;
        layer.Width = 40;
        layer.Height = 30;
        for (int y = 0; y < layer.Height; ++y)
            for (int x = 0; x < layer.Width; ++x)
                layer.Pixels.push_back(y < 10 ? 0xFFFF0000u : 0x80800000u);
        picture.Subtitles = &layer;
        widget.ShowPicture(picture, rect);
        QCOMPARE(redIn({100, 190, 40, 10}, 250, 255), 400);  // opaque: the layer's red
        QCOMPARE(redIn({100, 200, 40, 10}, 120, 140), 400);  // half over the dark picture
        QCOMPARE(redIn({0, 210, 320, 30}, 60, 255), 0);      // nothing on the bar below it
        QCOMPARE(redIn({0, 30, 100, 180}, 60, 255), 0);      // nor beside it
        widget.Picture().save(QDir::current().filePath("player-widget-subtitle.png"));
    }
};

QTEST_MAIN(PlayerDisplayWidgetTest)
#include "PlayerDisplayWidgetTest.moc"
