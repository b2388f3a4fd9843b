// The effects a user sets in the real window reach the converted file: on an X server, a
// generated file is previewed, trimmed from 1 s to 3 s, cropped by dragging the frame, given a
// watermark in the effects editor, and converted; the output is checked with the probe. A
// portrait source is cropped too: each output keeps what its frame enclosed on the letterboxed
// picture. Screenshots of the preview panel and of every tab of the editor go to
// tests/artifacts.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "FFDecode.h"
#include "MouseDrag.h"
#include "PictureCrop.h"
#include "TaskListSupport.h"
#include "WindowViews.h"
#include "editing/effects/FMEffects.h"
#include "editing/playback/SelectionSlider.h"
#include "shell/bridges/PlayerDisplayWidget.h"
#include "shell/tasks/FRMVideoList.h"
#include "shell/window/MainApp.h"

namespace {

void SaveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(TEST_ARTIFACTS_DIR);
    widget.grab().save(QString(TEST_ARTIFACTS_DIR) + "/" + name);
}

// Waits for the condition while the event loop runs; false when it never held.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 15000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

bool Bright(const QColor& colour) {
    return std::max({colour.red(), colour.green(), colour.blue()}) > 150;
}

// The pattern's bars fill the top three quarters of the picture, whatever its shape.
bool ShowsPicture(TPlayerDisplayWidget* video) {
    const QImage picture = video->Picture();
    if (picture.isNull()) return false;
    for (int x = 0; x < picture.width(); ++x)
        if (Bright(picture.pixelColor(x, picture.height() / 3))) return true;
    return false;
}

// The picture is drawn where the crop measures it: black just outside, the bars just inside.
QString DrawnElsewhere(TPlayerDisplayWidget* video, const TPictureRect& at) {
    const QImage shown = video->Picture();
    const int x = at.Left + 3, y = at.Top + at.Height / 3;
    const bool inside = Bright(shown.pixelColor(x, y)) && Bright(shown.pixelColor(x, at.Top + 1));
    const bool outside = (at.Left == 0 || !Bright(shown.pixelColor(at.Left - 2, y))) &&
                         (at.Top == 0 || !Bright(shown.pixelColor(x, at.Top - 2)));
    return inside && outside ? QString() : "the picture is not drawn where the crop measures it";
}

// Drags the frame's top-left corner, then its bottom-right one, so that it draws `drawn`.
bool DrawCrop(QWidget* frame, const QRect& drawn) {
    DragMouse(frame, {2, 2}, drawn.topLeft() - frame->pos());
    DragMouse(frame, {frame->width() - 2, frame->height() - 2},
              QPoint(drawn.x() + drawn.width(), drawn.y() + drawn.height()) - frame->pos());
    return frame->geometry() == drawn.adjusted(-2, -2, 2, 2);
}

// What the frame drawn at `drawn` encloses, in source pixels of a `width` x `height` picture
// shown at `picture`.
QRectF Enclosed(const QRect& drawn, const TPictureRect& picture, int width, int height) {
    const double x = double(width) / picture.Width, y = double(height) / picture.Height;
    return {(drawn.x() - picture.Left) * x, (drawn.y() - picture.Top) * y, drawn.width() * x,
            drawn.height() * y};
}

// The output keeps what the frame enclosed, each edge within a source pixel: its size, where the
// first bar ends (a quarter of the source width) and where the bars end (three quarters of its
// height). Bitmaps are BGR.
QString KeepsEnclosed(const TBitmap& out, const QRectF& kept, int width, int height) {
    QStringList faults;
    if (std::abs(out.Width - kept.width()) > 2 || std::abs(out.Height - kept.height()) > 2)
        faults << QString("%1x%2 kept, %3x%4 enclosed")
                      .arg(out.Width)
                      .arg(out.Height)
                      .arg(kept.width())
                      .arg(kept.height());
    const uint8_t* row = out.ScanLine(4);
    int barEnd = 0;
    while (barEnd < out.Width && row[barEnd * 3 + 2] > 128) ++barEnd;
    if (std::abs(barEnd - (width / 4.0 - kept.x())) > 1.5)
        faults << QString("the red bar ends at %1, %2 expected")
                      .arg(barEnd)
                      .arg(width / 4.0 - kept.x());
    int barsEnd = 0;
    while (barsEnd < out.Height && out.ScanLine(barsEnd)[2] > 128) ++barsEnd;
    if (std::abs(barsEnd - (height * 0.75 - kept.y())) > 1.5)
        faults << QString("the bars end at row %1, %2 expected")
                      .arg(barsEnd)
                      .arg(height * 0.75 - kept.y());
    return faults.join("; ");
}

// The one converted output in the folder, decoded.
QString OutputPicture(const std::string& folder, TFFDecoder& probe, TBitmap& picture) {
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mp4") made.push_back(entry.path().string());
    if (made.size() != 1) return QString("%1 outputs").arg(made.size());
    if (!probe.LoadFile(made[0])) return QString::fromStdString("cannot open " + made[0]);
    if (!probe.Decode(-1) || !probe.CopyToBitmap(picture)) return "no picture in the output";
    return {};
}

}  // namespace

class EffectsWindowRun : public QObject {
    Q_OBJECT
  private:
    QString failure_;

    // Runs in the modal editor on a file of `duration` microseconds: the user's steps on every
    // tab, then "完成".
    void EditEffects(TEffectForm* editor, double duration) {
        auto fail = [&](const char* why) {
            failure_ = why;
            editor->close();
        };
        auto* video = editor->findChild<TPlayerDisplayWidget*>("spnlOriginalVdo");
        if (!WaitFor([&] { return ShowsPicture(video); }))
            return fail("the editor shows no picture");
        editor->findChild<QToolButton*>("btnPlayPause")->click();  // pause

        // Trim: the slider to 1 s, set begin; to 3 s, set end.
        auto* slider = editor->findChild<TSelectionSlider*>("strckbrProcess");
        slider->setValue(int(std::lround(1e6 / duration * slider->maximum())));
        editor->findChild<QPushButton*>("btnSetBegin")->click();
        slider->setValue(int(std::lround(3e6 / duration * slider->maximum())));
        editor->findChild<QPushButton*>("btnSetEnd")->click();
        if (!WaitFor([&] { return ShowsPicture(video); })) return fail("no picture after the seek");
        QTest::qWait(200);
        SaveScreenshot(*editor, "effects-trim.png");

        // Crop: on the picture drawn at (0, 33) 345 x 194, about a tenth off every side.
        auto* tabs = editor->findChild<QTabWidget*>("lTSPageEffect");
        tabs->setCurrentIndex(1);
        const QString elsewhere = DrawnElsewhere(video, wide_);
        if (!elsewhere.isEmpty()) return fail(qPrintable(elsewhere));
        if (!DrawCrop(editor->findChild<QWidget*>("pbPreview"), kWideCrop))
            return fail("the frame missed its place");
        QTest::qWait(100);
        SaveScreenshot(*editor, "effects-margins.png");

        // Watermark: white text in the black band below the bars.
        tabs->setCurrentIndex(2);
        editor->findChild<QLineEdit*>("editWMContent")->setText("BREVOLT");
        editor->findChild<QSpinBox*>("editWRTop")->setValue(85);
        editor->findChild<QSpinBox*>("editWRLeft")->setValue(40);
        QTest::qWait(100);
        SaveScreenshot(*editor, "effects-watermark.png");
        editor->findChild<QPushButton*>("btnAllEffect")->click();
    }

    // Runs in the modal editor on the portrait source: a crop drawn on its picture, "完成".
    void CropPortrait(TEffectForm* editor) {
        auto* video = editor->findChild<TPlayerDisplayWidget*>("spnlOriginalVdo");
        if (!WaitFor([&] { return ShowsPicture(video); })) {
            failure_ = "the editor shows no picture";
            editor->close();
            return;
        }
        editor->findChild<QTabWidget*>("lTSPageEffect")->setCurrentIndex(1);
        failure_ = DrawnElsewhere(video, portrait_);
        if (failure_.isEmpty() && !DrawCrop(editor->findChild<QWidget*>("pbPreview"), kTallCrop))
            failure_ = "the frame missed its place";
        QTest::qWait(100);
        SaveScreenshot(*editor, "effects-margins-portrait.png");
        editor->findChild<QPushButton*>("btnAllEffect")->click();
    }

    // Opens the editor on the current item and runs `edit` in it once it shows.
    template <typename Edit>
    void InEditor(TMainApp& window, Edit edit) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<TEffectForm*>(QApplication::activeModalWidget());
            if (!editor || !editor->isVisible()) return;
            poll.stop();
            edit(editor);
        });
        poll.start(50);
        window.Context().Actions.actClip->trigger();
        QVERIFY(!poll.isActive());
    }

    // Where the two sources are drawn in the 345 x 260 panel, and the frames drawn on them.
    const TPictureRect wide_ = FitPicture(16.0 / 9, kEditPanelWidth, kEditPanelHeight);
    const TPictureRect portrait_ = FitPicture(9.0 / 16, kEditPanelWidth, kEditPanelHeight);
    const QRect kWideCrop{35, 53, 275, 154};
    const QRect kTallCrop{109, 26, 116, 200};

  private slots:
    void theFramesPlacesAreWhereThePicturesAreDrawn() {
        QCOMPARE(wide_, (TPictureRect{0, 33, 345, 194}));
        QCOMPARE(portrait_, (TPictureRect{99, 0, 146, 260}));
    }

    void aCropOnAPortraitSourceKeepsWhatItsFrameEnclosed() {
        TWindowViews views;
        TWindowOnScreen screen(SHIPPED_DATA_DIR, views, "portrait-out");
        TMainApp& window = screen.Window;
        TVideoListFrm* list = screen.List;
        QVERIFY(list);
        list->AddFiles({MediaFile("portrait.mkv", 2, 360, 640)});
        QTRY_VERIFY(!list->Adding());
        QCOMPARE(list->Rows().size(), 1u);
        TVideoItemFrm* row = list->Rows()[0];
        QTest::mouseClick(row->findChild<QLabel*>("lblExt"), Qt::LeftButton);
        const TProfile* profile = FindProfile(window.Context().Hub, "mp4-h264");
        QVERIFY(profile);
        window.Context().Hub.SetCurrentProfile(profile);
        row->MediaInfo().OutFrameSize = "ignore_me";  // keep the source's pixels
        InEditor(window, [this](TEffectForm* editor) { CropPortrait(editor); });
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));

        window.Context().Actions.actConvert->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!list->Converting(), 120000);
        QCOMPARE(row->findChild<QLabel*>("lblStatu")->text(), "转换完成");
        TFFDecoder probe;
        TBitmap picture;
        const QString missing = OutputPicture(screen.Outputs, probe, picture);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const QString fault =
            KeepsEnclosed(picture, Enclosed(kTallCrop, portrait_, 360, 640), 360, 640);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void theEffectsSetInTheEditorAreWhatTheOutputShows() {
        TWindowViews views;
        TWindowOnScreen screen(SHIPPED_DATA_DIR, views, "effects-out");
        TMainApp& window = screen.Window;
        TVideoListFrm* list = screen.List;
        QVERIFY(list);
        list->AddFiles({MediaFile("effects.mkv", 5, 640, 360)});
        QTRY_VERIFY(!list->Adding());
        QCOMPARE(list->Rows().size(), 1u);
        TVideoItemFrm* row = list->Rows()[0];
        QTest::mouseClick(row->findChild<QLabel*>("lblExt"), Qt::LeftButton);
        QCOMPARE(window.Context().Hub.CurrentItem(), &row->MediaInfo());
        const TProfile* profile = FindProfile(window.Context().Hub, "mp4-h264");
        QVERIFY(profile);
        window.Context().Hub.SetCurrentProfile(profile);

        // The preview plays the current item.
        auto* preview = window.findChild<QWidget*>("PlayControlFrm");
        QVERIFY(preview);
        preview->findChild<QToolButton*>("sbtbtnCanPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            ShowsPicture(preview->findChild<TPlayerDisplayWidget*>("spnlPlay")), 15000);
        SaveScreenshot(*preview, "preview-panel.png");
        SaveScreenshot(window, "main-window-preview.png");

        const double duration = double(row->SourceDuration());
        // The editor runs modally: it is driven from the event loop once it is shown.
        InEditor(window, [&](TEffectForm* editor) { EditEffects(editor, duration); });
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));

        const TMediaInfo& item = row->MediaInfo();
        QVERIFY(item.Duration && item.Duration->Applied);
        QVERIFY(std::abs(item.Duration->StartTime - 1'000'000) < 20'000);
        QVERIFY(std::abs(item.Duration->Length - 2'000'000) < 20'000);
        QVERIFY(item.Crop && item.Crop->Applied);
        QVERIFY(item.Watermark && item.Watermark->Applied);

        window.Context().Actions.actConvert->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!list->Converting(), 120000);
        QCOMPARE(row->findChild<QLabel*>("lblStatu")->text(), "转换完成");

        TFFDecoder probe;
        TBitmap picture;
        const QString missing = OutputPicture(screen.Outputs, probe, picture);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const int64_t length = probe.FileStreamInfo().Duration;
        QVERIFY2(std::abs(length - 2'000'000) <= 100'000, qPrintable(QString::number(length)));
        const QString fault =
            KeepsEnclosed(picture, Enclosed(kWideCrop, wide_, 640, 360), 640, 360);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The red bar reaches the left edge, the white one the right edge.
        const uint8_t* top = picture.ScanLine(10);
        QVERIFY(top[2] > 200 && top[1] < 60);
        const uint8_t* right = top + (picture.Width - 1) * 3;
        QVERIFY(right[0] > 200 && right[1] > 200 && right[2] > 200);
        // The watermark's text at 40 % and 85 % of the picture; the black beside it stays black
        // (the pattern's marker is left of both at 1 s).
        const int marked = BrightPixels(picture, {0.4, 0.85, 0.3, 0.1});
        const int beside = BrightPixels(picture, {0.75, 0.85, 0.2, 0.1});
        QVERIFY2(
            marked > 100 && beside < 10,
            qPrintable(QString("%1 bright pixels in the mark, %2 beside").arg(marked).arg(beside)));
    }
};

QTEST_MAIN(EffectsWindowRun)
#include "EffectsWindowRun.moc"
