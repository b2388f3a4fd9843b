// The effects a user sets in the real window reach the converted file: on an X server, a
// generated file is previewed, trimmed from 1 s to 3 s, cropped by dragging the frame, given a
// watermark in the effects editor, and converted; the output is checked with the probe.
// Screenshots of the preview panel and of every tab of the editor go to tests/artifacts.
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

bool ShowsPicture(TPlayerDisplayWidget* video) {
    const QImage picture = video->Picture();
    return !picture.isNull() &&
           picture.pixelColor(picture.width() / 8, picture.height() / 2).red() > 200;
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

        // Crop: the top-left corner in by a tenth, then the new frame's bottom-right corner.
        auto* tabs = editor->findChild<QTabWidget*>("lTSPageEffect");
        tabs->setCurrentIndex(1);
        auto* frame = editor->findChild<QWidget*>("pbPreview");
        DragMouse(frame, {2, 2}, {36, 28});
        DragMouse(frame, {309, 232}, {275, 206});
        if (frame->geometry() != QRect(34, 26, 277, 208)) return fail("the frame missed its place");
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

  private slots:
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
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<TEffectForm*>(QApplication::activeModalWidget());
            if (!editor || !editor->isVisible()) return;
            poll.stop();
            EditEffects(editor, duration);
        });
        poll.start(50);
        window.Context().Actions.actClip->trigger();
        QVERIFY(!poll.isActive());
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));

        const TMediaInfo& item = row->MediaInfo();
        QVERIFY(item.Duration && item.Duration->Applied);
        QVERIFY(std::abs(item.Duration->StartTime - 1'000'000) < 20'000);
        QVERIFY(std::abs(item.Duration->Length - 2'000'000) < 20'000);
        QVERIFY(item.Crop && item.Crop->Applied);
        for (double margin : {item.Crop->LeftPercent, item.Crop->TopPercent,
                              item.Crop->RightPercent, item.Crop->BottomPercent})
            QVERIFY2(std::abs(margin - 10) < 0.5, qPrintable(QString::number(margin)));
        QVERIFY(item.Watermark && item.Watermark->Applied);

        window.Context().Actions.actConvert->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!list->Converting(), 120000);
        QCOMPARE(row->findChild<QLabel*>("lblStatu")->text(), "转换完成");

        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(screen.Outputs))
            if (entry.path().extension() == ".mp4") made.push_back(entry.path().string());
        QCOMPARE(made.size(), 1u);
        TFFDecoder probe;
        QVERIFY2(probe.LoadFile(made[0]), made[0].c_str());
        const int64_t length = probe.FileStreamInfo().Duration;
        QVERIFY2(std::abs(length - 2'000'000) <= 100'000, qPrintable(QString::number(length)));
        // Even margins of the source: 62 of 640 pixels on each side, 36 of 360.
        const int cropX = 2 * (int(640 * item.Crop->LeftPercent / 100) / 2);
        const int cropY = 2 * (int(360 * item.Crop->TopPercent / 100) / 2);
        TBitmap picture;
        QVERIFY(probe.Decode(-1) && probe.CopyToBitmap(picture));
        QCOMPARE(picture.Width, 640 - 2 * cropX);
        QCOMPARE(picture.Height, 360 - 2 * cropY);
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
