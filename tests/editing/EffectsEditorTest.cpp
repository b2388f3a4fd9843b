// The effects editor on a generated file: trim points and their apply rule, the crop frame
// dragged with the mouse, the watermark with its font, "完成", "清除所有特效" and what the
// editor shows again when it opens on an item with effects.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "ConversionSettings.h"
#include "EffectEdits.h"
#include "MouseDrag.h"
#include "TaskListSupport.h"
#include "editing/effects/FMEffects.h"
#include "editing/playback/PlaybackStrip.h"
#include "editing/playback/SelectionSlider.h"

namespace {

int SliderPositionOf(const TPlaybackStrip& strip, const TSelectionSlider* slider, int64_t us) {
    return int(int64_t(slider->maximum()) * us / strip.DurationUs());
}

}  // namespace

class EffectsEditorTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<TTestShell> shell_;
    std::string file_;
    // The hub and the editor work on this very object, not on a copy, so tests read the results
    // straight from it.
    TMediaInfo item_;

    // An editor shown on the test's item, with playback paused so that position events do not
    // move the slider under the test's hands.
    std::unique_ptr<TEffectForm> OpenEditor(int firstPage = 0) {
        // The form is given the hub and no item, so the item has to be current before the form is
        // built.
        shell_->Hub.SetCurrentItem(&item_);
        auto editor = std::make_unique<TEffectForm>(nullptr, shell_->Hub);
        editor->SetFirstPage(firstPage);
        editor->show();
        // An enabled stop button is the sign that the file is open. The play button toggles, so it
        // is clicked just in that case, to pause the playback.
        if (editor->findChild<QToolButton*>("btnStop")->isEnabled())
            editor->findChild<QToolButton*>("btnPlayPause")->click();
        return editor;
    }

    // Ends the run at once and names the widget when it is missing, instead of letting a null
    // pointer fail somewhere later.
    template <typename T>
    static T* Find(QWidget* editor, const char* name) {
        T* widget = editor->findChild<T*>(name);
        if (!widget) qFatal("no %s", name);
        return widget;
    }

    // Looks for the common base class, so the same helper serves push buttons, tool buttons and
    // check boxes. A disabled button ignores click(), so a test checks isEnabled() where that
    // matters.
    static void Click(QWidget* editor, const char* name) {
        Find<QAbstractButton>(editor, name)->click();
    }

  private slots:
    // Runs once, before the first test, so the data folder is loaded and the video made a single
    // time.
    void initTestCase() {
        shell_ = std::make_unique<TTestShell>(SHIPPED_DATA_DIR);
        // Four seconds of 320 x 180; the times and slider positions expected below rest on this
        // length.
        file_ = MediaFile("effects.mkv", 4, 320, 180);
    }

    void init() {
        // Also frees the effects the previous test left in the item; otherwise the next editor
        // would open with them.
        item_ = {};
        item_.SourcePath = file_;
        item_.SourceFrameSize = "320x180";
    }

    void opensTheItemsFileAndEnablesTheStrip() {
        auto editor = OpenEditor();
        QCOMPARE(editor->windowTitle(), "编辑影片效果");
        QCOMPARE(editor->size(), QSize(740, 573));
        QCOMPARE(editor->EditedItem(), &item_);
        QVERIFY(editor->Strip().DurationUs() > 3'900'000);
        QCOMPARE(Find<QLabel>(editor.get(), "lblDuration")->text(), "00:00:04");
        // One slider step is one picture of the 25 pictures a second.
        QCOMPARE(editor->Strip().FrameDurationUs(), 40'000);
        QCOMPARE(Find<TSelectionSlider>(editor.get(), "strckbrProcess")->maximum(),
                 int(editor->Strip().DurationUs() / 40'000));
        for (const char* name : {"strckbrProcess", "btnStop", "strckbrVolumn", "btnSetBegin"})
            QVERIFY2(Find<QWidget>(editor.get(), name)->isEnabled(), name);
        QCOMPARE(Find<QSlider>(editor.get(), "strckbrVolumn")->value(), 64);
        // What plays is what the slider shows.
        QCOMPARE(editor->Strip().Player()->AudioVolume(), 64);
        QCOMPARE(Find<QTabWidget>(editor.get(), "lTSPageEffect")->tabText(2), "  水印效果  ");
    }

    // A streamable file states no length: the editor shows the one its last packets give,
    // and its trim works as on any file.
    void aFileWithoutStatedDurationIsShownAndTrimmed() {
        TTestMediaSpec spec = ClipSpec(320, 180, 4);
        spec.MuxerOptions = {{"live", "1"}};
        std::string error;
        item_.SourcePath = GeneratedFile("effects-streamable.mkv", spec, error);
        QVERIFY2(!item_.SourcePath.empty(), error.c_str());
        auto editor = OpenEditor();
        QCOMPARE(Find<QLabel>(editor.get(), "lblDuration")->text(), "00:00:04");
        auto* slider = Find<TSelectionSlider>(editor.get(), "strckbrProcess");
        QCOMPARE(slider->maximum(), int(editor->Strip().DurationUs() / 40'000));
        QVERIFY(Find<QWidget>(editor.get(), "btnSetBegin")->isEnabled());
        slider->setValue(25);
        Click(editor.get(), "btnSetBegin");
        slider->setValue(75);
        Click(editor.get(), "btnSetEnd");
        auto* apply = Find<QPushButton>(editor.get(), "sbtbtnDuraOK");
        QVERIFY(apply->isEnabled());
        apply->click();
        QVERIFY(item_.Duration && item_.Duration->Applied);
        QVERIFY(std::abs(item_.Duration->StartTime - 1'000'000) < 50'000);
        QVERIFY(std::abs(item_.Duration->Length - 2'000'000) < 50'000);
    }

    void trimPointsEnableApplyOnlyForAStartBeforeTheEnd() {
        const TProfile* profile = FindProfile(shell_->Hub, "mp4-h264");
        QVERIFY(profile);
        TItemChoices choices;
        ApplyProfile(item_, choices, *profile, 4'000'000);
        auto editor = OpenEditor();
        auto* slider = Find<TSelectionSlider>(editor.get(), "strckbrProcess");
        auto* apply = Find<QPushButton>(editor.get(), "sbtbtnDuraOK");
        const int64_t duration = editor->Strip().DurationUs();
        const int pictures = slider->maximum();
        auto timeAt = [&](int position) {
            return std::llround(double(position) / pictures * double(duration));
        };

        slider->setValue(pictures / 2);
        Click(editor.get(), "btnSetBegin");
        QVERIFY(!apply->isEnabled());  // the end is still 0
        QCOMPARE(Find<QLineEdit>(editor.get(), "sTimePickerStart")->text(),
                 QString::fromStdString(TrimTimeText(timeAt(pictures / 2))));
        QVERIFY(item_.Duration && !item_.Duration->Applied);
        slider->setValue(14);
        Click(editor.get(), "btnSetEnd");
        QVERIFY(!apply->isEnabled());  // an end before the start
        slider->setValue(85);
        Click(editor.get(), "btnSetEnd");
        QVERIFY(apply->isEnabled());
        QCOMPARE(slider->SelStart(), pictures / 2);
        QCOMPARE(slider->SelEnd(), 85);
        QCOMPARE(item_.Duration->StartPos, pictures / 2);
        QCOMPARE(item_.Duration->EndPos, 85);

        apply->click();
        QVERIFY(item_.Duration->Applied);
        QCOMPARE(item_.Duration->StartTime, timeAt(pictures / 2));
        QCOMPARE(item_.Duration->Length, timeAt(85) - timeAt(pictures / 2));
        // The estimate is that of a source as long as the trim.
        TMediaInfo untrimmed;
        untrimmed.OutVideoBitrate = item_.OutVideoBitrate;
        untrimmed.OutAudioBitrate = item_.OutAudioBitrate;
        QCOMPARE(UpdateSizeEstimate(item_, choices, 4'000'000),
                 UpdateSizeEstimate(untrimmed, choices, item_.Duration->Length));
        QVERIFY(UpdateSizeEstimate(item_, choices, 4'000'000) !=
                UpdateSizeEstimate(untrimmed, choices, 4'000'000));

        Click(editor.get(), "sbtbtnDuraCancel");
        QVERIFY(!item_.Duration);
        QCOMPARE(Find<QLineEdit>(editor.get(), "sTimePickerEnd")->text(), "00:00:00.000");
        QCOMPARE(slider->SelEnd(), 0);
        slider->setValue(70);
        Click(editor.get(), "btnSetBegin");
        QVERIFY(!apply->isEnabled());
    }

    void closingAppliesNothingAndAnUnappliedTrimStopsTheRestore() {
        item_.Watermark = std::make_unique<TWatermarkEffect>();
        item_.Watermark->Applied = true;
        item_.Watermark->Text = "KEPT";
        {
            auto editor = OpenEditor();
            Find<QSlider>(editor.get(), "strckbrProcess")->setValue(100);
            Click(editor.get(), "btnSetBegin");
            Find<QSlider>(editor.get(), "strckbrProcess")->setValue(300);
            Click(editor.get(), "btnSetEnd");
            editor->close();
        }
        QVERIFY(item_.Duration && !item_.Duration->Applied);
        auto editor = OpenEditor();
        QCOMPARE(Find<QLineEdit>(editor.get(), "editWMContent")->text(), "");
        QCOMPARE(Find<QLineEdit>(editor.get(), "sTimePickerEnd")->text(), "00:00:00.000");
    }

    // Typed to the millisecond; a text that is no time puts the last one back.
    void trimPointsAreTypedToTheMillisecond() {
        auto editor = OpenEditor();
        auto* start = Find<QLineEdit>(editor.get(), "sTimePickerStart");
        auto* end = Find<QLineEdit>(editor.get(), "sTimePickerEnd");
        auto* slider = Find<TSelectionSlider>(editor.get(), "strckbrProcess");
        const int pictures = slider->maximum();
        const int64_t duration = editor->Strip().DurationUs();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        const struct {
            QLineEdit* Box;
            const char* Typed;
            const char* Shown;
        } cases[] = {{start, "00:00:01.250", "00:00:01.250"},
                     {end, "2.5", "00:00:02.500"},
                     {end, "0:03.125", "00:00:03.125"},
                     {start, "1:2:3", "00:00:01.250"},  // no time: the last one stays
                     {end, "99:00:00", ""}};            // past the end: the end
        for (const auto& c : cases) {
            c.Box->setFocus();
            c.Box->setText(c.Typed);
            QTest::keyClick(c.Box, Qt::Key_Return);
            const QString shown =
                *c.Shown ? QString(c.Shown) : QString::fromStdString(TrimTimeText(duration));
            QCOMPARE(c.Box->text(), shown);
        }
        QCOMPARE(editor->StartTimeUs(), 1'250'000);
        QCOMPARE(editor->EndTimeUs(), duration);
        QCOMPARE(slider->SelStart(), int(int64_t(pictures) * 1'250'000 / duration));
        QCOMPARE(slider->SelEnd(), pictures);
        Click(editor.get(), "sbtbtnDuraOK");
        QVERIFY(item_.Duration && item_.Duration->Applied);
        QCOMPARE(item_.Duration->StartTime, 1'250'000);
        QCOMPARE(item_.Duration->Length, duration - 1'250'000);
    }

    // One picture by the buttons and the arrows, a second with Shift; a text box keeps them.
    void theArrowsAndButtonsStepOnePictureOrOneSecond() {
        auto editor = OpenEditor();
        auto* slider = Find<TSelectionSlider>(editor.get(), "strckbrProcess");
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        slider->setValue(40);
        Click(editor.get(), "btnNextFrame");
        QCOMPARE(slider->value(), 41);
        Click(editor.get(), "btnPrevFrame");
        Click(editor.get(), "btnPrevFrame");
        QCOMPARE(slider->value(), 39);
        Find<QWidget>(editor.get(), "btnSetBegin")->setFocus();
        QTest::keyClick(editor.get(), Qt::Key_Right);
        QCOMPARE(slider->value(), 40);
        QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(slider->value(), 65);
        QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(editor.get(), Qt::Key_Left);
        QCOMPARE(slider->value(), 39);
        // The current time follows: the picture's time.
        QCOMPARE(editor->Strip().CurrentTimeUs(),
                 std::llround(39.0 / slider->maximum() * double(editor->Strip().DurationUs())));
        auto* text = Find<QLineEdit>(editor.get(), "sTimePickerStart");
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Left);
        QCOMPARE(slider->value(), 39);
        slider->setValue(0);
        Click(editor.get(), "btnPrevFrame");
        QCOMPARE(slider->value(), 0);
    }

    void doneAppliesTheTabsThatCanApply() {
        {
            auto editor = OpenEditor();
            Click(editor.get(), "btnAllEffect");
            QVERIFY(!editor->isVisible());
        }
        QVERIFY(!item_.Duration && !item_.Crop && !item_.Watermark);

        auto editor = OpenEditor();
        Find<QLineEdit>(editor.get(), "editWMContent")->setText("   ");
        QVERIFY(!Find<QPushButton>(editor.get(), "sbtbtnWMOK")->isEnabled());
        DragMouse(Find<QWidget>(editor.get(), "pbPreview"), {2, 2}, {22, 12});
        Click(editor.get(), "btnAllEffect");
        QVERIFY(!item_.Watermark);
        QVERIFY(item_.Crop && item_.Crop->Applied);
        QVERIFY(!item_.Duration);
    }

    void theCropFrameFollowsTheMouse() {
        auto editor = OpenEditor(1);
        auto* frame = Find<QWidget>(editor.get(), "pbPreview");
        auto* apply = Find<QPushButton>(editor.get(), "sbtbtnMarOK");
        // Hovering over a handle before the first press keeps the cursor.
        SendMouse(frame, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(frame->cursor().shape(), Qt::ArrowCursor);

        // The 16:9 source is drawn at (0, 33) 345 x 194; the frame's border lies around it.
        QCOMPARE(frame->geometry(), QRect(-2, 31, 349, 198));
        DragMouse(frame, {2, 2}, {36, 21});        // top-left corner in
        DragMouse(frame, {313, 177}, {279, 157});  // then the bottom-right corner of that frame
        QCOMPARE(frame->geometry(), QRect(32, 50, 281, 159));  // drawn at (34, 52) 277 x 155
        SendMouse(frame, QEvent::MouseMove, {279, 2}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(frame->cursor().shape(), Qt::SizeBDiagCursor);  // the top-right corner
        QCOMPARE(Find<QWidget>(editor.get(), "spnlhideTop")->height(), 52);
        QCOMPARE(Find<QWidget>(editor.get(), "spnlhideLeft")->width(), 34);
        QCOMPARE(Find<QWidget>(editor.get(), "spnlhideRight")->width(), 34);
        QCOMPARE(Find<QWidget>(editor.get(), "spnlhideBtm")->height(), 53);
        // Shares of the picture: 19 and 20 of its 194 rows, 34 of its 345 columns.
        QCOMPARE(Find<QLineEdit>(editor.get(), "editTop")->text(), "9.79");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editLeft")->text(), "9.85");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editRight")->text(), "9.85");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editBtm")->text(), "10.3");
        QVERIFY(apply->isEnabled());
        apply->click();
        QVERIFY(item_.Crop && item_.Crop->Applied);
        QCOMPARE(item_.Crop->LeftPercent, 3400.0 / 345);  // exact, not the text's "9.85"
        QCOMPARE(item_.Crop->BottomPercent, 2000.0 / 194);

        Click(editor.get(), "sbtbtnMarCancel");
        QVERIFY(!item_.Crop);
        QCOMPARE(Find<QLineEdit>(editor.get(), "editLeft")->text(), "0%");
        QVERIFY(!apply->isEnabled());
        QCOMPARE(frame->geometry(), QRect(-2, 31, 349, 198));
        QVERIFY(!Find<QWidget>(editor.get(), "spnlhideTop")->isVisible());
        // A right click moves nothing but shows the margins again.
        SendMouse(frame, QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
        SendMouse(frame, QEvent::MouseButtonRelease, {50, 50}, Qt::RightButton, Qt::NoButton);
        QCOMPARE(Find<QLineEdit>(editor.get(), "editTop")->text(), "0");
        QVERIFY(apply->isEnabled());
    }

    // The sample is as small as the output's rows are in the picture drawn: an output of 240
    // rows shows in the 194 rows of the 16:9 picture, not in the panel's 260.
    void theSampleFollowsThePictureDrawnForTheOutputSize() {
        item_.OutFrameSize = "320x240";
        auto editor = OpenEditor(2);
        Find<QLineEdit>(editor.get(), "editWMContent")->setText("BREVOLT");
        QCOMPARE(Find<QLabel>(editor.get(), "lblWMInfo")->font().pixelSize(),
                 int(std::lround(24 * 194.0 / 240)));
    }

    void theWatermarkKeepsTheLastChosenFont() {
        auto editor = OpenEditor();
        auto* text = Find<QLineEdit>(editor.get(), "editWMContent");
        auto* sample = Find<QLabel>(editor.get(), "lblWMInfo");
        QVERIFY(Find<QCheckBox>(editor.get(), "chkAlowWM")->isChecked());
        QVERIFY(sample->isVisible());
        text->setText("BREVOLT");
        Find<QSpinBox>(editor.get(), "editWRTop")->setValue(30);
        Find<QSpinBox>(editor.get(), "editWRLeft")->setValue(40);
        QCOMPARE(sample->text(), "BREVOLT");
        // 40 % and 30 % of the picture drawn at (0, 33) 345 x 194.
        QCOMPARE(sample->pos(), QPoint(138, 91));
        // Drawn as the output draws a watermark without a font: bold white DejaVu Sans of 18
        // points (24 pixels on the 320 × 180 picture), on no box, as small as the picture is
        // on the panel.
        const double scale = 194.0 / 180;
        QCOMPARE(sample->font().family(), "DejaVu Sans");
        QVERIFY(sample->font().bold());
        QCOMPARE(sample->font().pixelSize(), int(std::lround(24 * scale)));
        QVERIFY(sample->styleSheet().contains("background: transparent"));
        QVERIFY(sample->styleSheet().contains("#ffffff"));

        QTimer::singleShot(0, editor.get(), [&] {
            auto* dialog = editor->findChild<QFontDialog*>("dlgFontWMText");
            QFont font("DejaVu Serif");
            font.setPointSize(20);
            font.setBold(true);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        Click(editor.get(), "btnWMFont");
        QCOMPARE(sample->font().family(), "DejaVu Serif");
        QCOMPARE(sample->font().pixelSize(), int(std::lround(20 * 96.0 / 72 * scale)));
        QTimer::singleShot(0, editor.get(), [&] {
            auto* dialog = editor->findChild<QColorDialog*>("dlgColorWMText");
            QCOMPARE(dialog->currentColor(), QColor(Qt::white));
            dialog->setCurrentColor(QColor(0x20, 0x40, 0xF0));
            dialog->accept();
        });
        Click(editor.get(), "btnWMColor");
        QVERIFY(sample->styleSheet().contains("#2040f0"));
        Click(editor.get(), "sbtbtnWMOK");
        QVERIFY(item_.Watermark && item_.Watermark->Applied);
        QCOMPARE(item_.Watermark->Text, "BREVOLT");
        QCOMPARE(item_.Watermark->TopPercent, 30.0);
        QCOMPARE(item_.Watermark->LeftPercent, 40.0);

        Click(editor.get(), "sbtbtnWMCancel");
        QVERIFY(!item_.Watermark);
        QVERIFY(!Find<QCheckBox>(editor.get(), "chkAlowWM")->isChecked());
        QVERIFY(!text->isEnabled() && !sample->isVisible());
        QCOMPARE(sample->text(), "示例水印文字");
        QCOMPARE(Find<QSpinBox>(editor.get(), "editWRTop")->value(), 0);
        Find<QCheckBox>(editor.get(), "chkAlowWM")->click();
        text->setText("AGAIN");
        Click(editor.get(), "btnAllEffect");
        QVERIFY(item_.Watermark && item_.Watermark->Applied);
        QCOMPARE(item_.Watermark->FontName, "DejaVu Serif");
        QCOMPARE(item_.Watermark->FontSize, 20);
        QVERIFY(item_.Watermark->FontStyle.Bold);
        QCOMPARE(item_.Watermark->FontColor, 0xF04020);  // 0x00BBGGRR
    }

    // A colour chosen without a font keeps the output's default font, in that colour.
    void aColourAloneKeepsTheDefaultFont() {
        auto editor = OpenEditor();
        Find<QLineEdit>(editor.get(), "editWMContent")->setText("RED");
        QTimer::singleShot(0, editor.get(), [&] {
            auto* dialog = editor->findChild<QColorDialog*>("dlgColorWMText");
            dialog->setCurrentColor(QColor(Qt::red));
            dialog->accept();
        });
        Click(editor.get(), "btnWMColor");
        Click(editor.get(), "sbtbtnWMOK");
        QVERIFY(item_.Watermark);
        QCOMPARE(DrawnWatermarkFont(*item_.Watermark).Name, "DejaVu Sans");
        QCOMPARE(DrawnWatermarkFont(*item_.Watermark).Size, 18);
        QVERIFY(DrawnWatermarkFont(*item_.Watermark).Style.Bold);
        QCOMPARE(item_.Watermark->FontColor, 0x0000FF);
    }

    // "去黑边" sets the frame around a 4:3 picture pillarboxed in a 16:9 frame; applying crops it.
    void removingBlackBarsFramesThePictureInsideThem() {
        TTestMediaSpec spec = ClipSpec(320, 180, 2);
        spec.Detailed = true;
        spec.PictureWidth = 240;
        spec.PictureHeight = 180;
        std::string error;
        item_.SourcePath = GeneratedFile("effects-pillarbox.mkv", spec, error);
        QCOMPARE(error, "");
        auto editor = OpenEditor(1);
        Click(editor.get(), "sbtbtnMarBars");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editLeft")->text(), "12.5");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editRight")->text(), "12.5");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editTop")->text(), "0");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editBtm")->text(), "0");
        QVERIFY(Find<QWidget>(editor.get(), "spnlhideLeft")->isVisible());
        Click(editor.get(), "sbtbtnMarOK");
        QVERIFY(item_.Crop && item_.Crop->Applied);
        // 40 of the 320 columns on each side, within 2 of them.
        QVERIFY(std::abs(item_.Crop->LeftPercent - 12.5) <= 200.0 / 320);
        QVERIFY(std::abs(item_.Crop->RightPercent - 12.5) <= 200.0 / 320);
        QCOMPARE(item_.Crop->TopPercent, 0.0);
    }

    // Crops once measured on the whole panel show their frame where it was drawn, and convert to
    // what it enclosed.
    void aCropMeasuredOnThePanelShowsWhereItsFrameWas() {
        item_.Crop =
            std::make_unique<TCropEft>(TCropEft{true, 10, 20, 10, 20, TCropMeasure::EditPanel});
        auto editor = OpenEditor(1);
        QCOMPARE(Find<QWidget>(editor.get(), "pbPreview")->geometry(), QRect(32, 50, 280, 160));
        QCOMPARE(Find<QLineEdit>(editor.get(), "editTop")->text().left(4), "9.79");
    }

    void reopeningShowsEveryAppliedEffect() {
        item_.Duration =
            std::make_unique<TDurationEft>(TDurationEft{true, 1'000'000, 100, 2'000'000, 300});
        item_.Crop = std::make_unique<TCropEft>(TCropEft{true, 10, 20, 10, 20});
        item_.Watermark = std::make_unique<TWatermarkEffect>();
        *item_.Watermark = {true, "MARK", 40, 30, "DejaVu Sans", 14, 0xFF, {false, true}};
        auto editor = OpenEditor(1);
        QCOMPARE(Find<QTabWidget>(editor.get(), "lTSPageEffect")->currentIndex(), 1);
        QCOMPARE(Find<QLineEdit>(editor.get(), "sTimePickerStart")->text(), "00:00:01.000");
        QCOMPARE(Find<QLineEdit>(editor.get(), "sTimePickerEnd")->text(), "00:00:03.000");
        // The marks stand at their times, whatever the stored positions counted (here the
        // pixels of an older slider): a quarter and three quarters along.
        auto* slider = Find<TSelectionSlider>(editor.get(), "strckbrProcess");
        QCOMPARE(slider->SelStart(), SliderPositionOf(editor->Strip(), slider, 1'000'000));
        QCOMPARE(slider->SelEnd(), SliderPositionOf(editor->Strip(), slider, 3'000'000));
        // 10 and 20 % of the picture drawn at (0, 33) 345 x 194.
        QCOMPARE(Find<QWidget>(editor.get(), "pbPreview")->geometry(), QRect(33, 70, 279, 120));
        QCOMPARE(Find<QWidget>(editor.get(), "spnlhideBtm")->geometry(), QRect(0, 188, 345, 72));
        QCOMPARE(Find<QWidget>(editor.get(), "spnlhideRight")->geometry(), QRect(310, 0, 35, 260));
        QCOMPARE(Find<QLineEdit>(editor.get(), "editTop")->text(), "20");
        QCOMPARE(Find<QLineEdit>(editor.get(), "editRight")->text(), "10");
        QVERIFY(Find<QPushButton>(editor.get(), "sbtbtnMarOK")->isEnabled());
        QCOMPARE(Find<QLineEdit>(editor.get(), "editWMContent")->text(), "MARK");
        QCOMPARE(Find<QSpinBox>(editor.get(), "editWRLeft")->value(), 40);
        auto* sample = Find<QLabel>(editor.get(), "lblWMInfo");
        // At 40 % and 30 % of what the frame keeps, drawn at (35, 72) 275 x 116.
        QCOMPARE(sample->pos(), QPoint(145, 106));
        QCOMPARE(sample->font().pixelSize(), int(std::lround(14 * 96.0 / 72 * 194 / 180)));
        QVERIFY(sample->font().italic());
        QVERIFY(sample->styleSheet().contains("#ff0000"));  // 0xFF is red
        // The trim points themselves are not restored: applying needs them marked again.
        QCOMPARE(editor->StartTimeUs(), 0);
        QVERIFY(!Find<QPushButton>(editor.get(), "sbtbtnDuraOK")->isEnabled());

        Click(editor.get(), "btnClearall");
        QVERIFY(!item_.Duration && !item_.Crop && !item_.Watermark);
    }
};

QTEST_MAIN(EffectsEditorTest)
#include "EffectsEditorTest.moc"
