// The task list in the real main window on an X server: two generated files get a profile,
// one of them a watermark, and are converted; the outputs are checked with the probe. The
// menus, the log window and the About box are shot as they show on the screen.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "FFDecode.h"
#include "TaskListSupport.h"
#include "shell/kit/Skin.h"
#include "shell/kit/UiFonts.h"
#include "shell/tasks/FRMVideoList.h"
#include "shell/window/MainApp.h"

namespace {

// The main window with the task list and empty places for the views of other parts.
class TListOnlyViews : public TMainViewFactory {
  public:
    QWidget* CreateTaskList(QWidget* panelLeft, TShellContext& context) override {
        return new TVideoListFrm(panelLeft, context);
    }
    QWidget* CreateQuickParams(QWidget* parent, TShellContext&) override {
        return new QWidget(parent);
    }
    QWidget* CreatePlayControl(QWidget* parent, TShellContext&) override {
        return new QWidget(parent);
    }
    QWidget* CreateAllParams(QWidget* parent, TShellContext&) override {
        return new QWidget(parent);
    }
    QWidget* CreateMediaInfo(QWidget*, TShellContext&) override { return nullptr; }
    QWidget* CreateProfileChooser(QWidget*, TShellContext&) override { return nullptr; }
    std::unique_ptr<QDialog> CreateEffectsEditor(QWidget*, TShellContext&, int) override {
        return nullptr;
    }
};

// The window renders itself into the picture through grab(), so other windows on the display
// cannot cover it. The folder is made first because QPixmap::save does not create one.
void SaveScreenshot(QWidget& window, const QString& name) {
    QDir().mkpath(TEST_ARTIFACTS_DIR);
    window.grab().save(QString(TEST_ARTIFACTS_DIR) + "/" + name);
}

// Bright pixels in a band of the first picture of a file.
int BrightPixels(const std::string& path, QRectF band) {
    TFFDecoder probe;
    TBitmap picture;
    // A file that cannot be loaded, decoded or copied yields -1, which keeps it apart from a
    // picture that has no bright pixels and yields 0.
    if (!probe.LoadFile(path) || !probe.Decode(-1) || !probe.CopyToBitmap(picture)) return -1;
    return BrightPixels(picture, band);
}

}  // namespace

class TaskListWindowRun : public QObject {
    Q_OBJECT
  private slots:
    void convertsTwoFilesOneWithAWatermark() {
        // Dressed as the program dresses it, so that the screenshots show what users see.
        InstallUiFonts(*qApp);
        QVERIFY(ActivateSkin(*qApp, QString(SHIPPED_DATA_DIR) + "/Skin/", kSkinName));
        TListOnlyViews views;
        TWindowOnScreen screen(SHIPPED_DATA_DIR, views, "window-out");
        TMainApp& window = screen.Window;
        TVideoListFrm* list = screen.List;
        QVERIFY(list);

        list->AddFiles({MediaFile("plain.mkv", 3, 640, 360), MediaFile("marked.mkv", 3, 640, 360)});
        QTRY_VERIFY(!list->Adding());
        QCOMPARE(list->Rows().size(), 2u);
        TVideoItemFrm* marked = list->Rows()[0];
        TVideoItemFrm* plain = list->Rows()[1];
        QCOMPARE(marked->MediaInfo().SourceName, "marked.mkv");

        QTest::mouseClick(marked->findChild<QLabel*>("lblExt"), Qt::LeftButton);
        QTest::mouseClick(plain->findChild<QLabel*>("lblLength"), Qt::LeftButton,
                          Qt::ShiftModifier);
        QCOMPARE(list->Selection().Keys().size(), 2u);
        const TProfile* profile = FindProfile(window.Context().Hub, "mp4-h264");
        QVERIFY(profile);
        window.Context().Hub.SetCurrentProfile(profile);
        QVERIFY(window.Context().Actions.actConvert->isEnabled());

        // As the effects editor leaves it: white bold text in the black lower part.
        auto mark = std::make_unique<TWatermarkEffect>();
        mark->Applied = true;
        mark->Text = "BREVOLT";
        mark->LeftPercent = 40;
        mark->TopPercent = 78;
        marked->MediaInfo().Watermark = std::move(mark);
        SaveScreenshot(window, "task-list-selected.png");

        window.Context().Actions.actConvert->trigger();
        QVERIFY(list->Converting());
        QTRY_VERIFY(marked->findChild<QLabel*>("lblStatu")->text() == "转换中..." ||
                    !list->Converting());
        SaveScreenshot(window, "task-list-converting.png");
        QTRY_VERIFY_WITH_TIMEOUT(!list->Converting(), 120000);
        SaveScreenshot(window, "task-list-done.png");
        QCOMPARE(marked->findChild<QLabel*>("lblStatu")->text(), "转换完成");
        QCOMPARE(plain->findChild<QLabel*>("lblStatu")->text(), "转换完成");

        std::map<std::string, std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(screen.Outputs)) {
            const std::string name = entry.path().filename().string();
            made[name.substr(0, name.find(".mkv"))] = entry.path().string();
        }
        QCOMPARE(made.size(), 2u);
        for (const auto& [source, output] : made) {
            TFFDecoder probe;
            QVERIFY2(probe.LoadFile(output), output.c_str());
            QVERIFY(probe.FileInfoText().find("mp4") != std::string::npos);
            QCOMPARE(probe.VideoStreamCount(), 1);
            QVERIFY(std::abs(probe.FileStreamInfo().Duration - 3'000'000) < 200'000);
        }
        const QRectF band(0.4, 0.78, 0.3, 0.08);
        const int withMark = BrightPixels(made["marked"], band);
        const int without = BrightPixels(made["plain"], band);
        QVERIFY2(
            withMark > without + 100,
            qPrintable(
                QString("%1 bright pixels with the mark, %2 without").arg(withMark).arg(without)));
    }

    // What a desktop user finds around the list: the menus with their keys, the whole log, the
    // About box and a row's warning mark, each on the screen and shot.
    void theMenusTheLogWindowAndTheAboutBoxOnTheScreen() {
        InstallUiFonts(*qApp);
        QVERIFY(ActivateSkin(*qApp, QString(SHIPPED_DATA_DIR) + "/Skin/", kSkinName));
        TListOnlyViews views;
        TWindowOnScreen screen(SHIPPED_DATA_DIR, views, "finish-out");
        TMainApp& window = screen.Window;
        QVERIFY(screen.List);
        screen.List->AddFiles({MediaFile("warned.mkv", 2, 640, 360)});
        QTRY_VERIFY(!screen.List->Adding());
        screen.List->Rows()[0]->AddWarning("字幕轨道无法放入输出文件, 已略过");
        window.Context().Hub.LogLine("#1.5: 程序自己的消息");
        window.Context().Hub.LogLibraryLine("#2.7: [matroska] library debug");
        const QRect desk = window.screen()->availableGeometry();

        auto* edit = window.findChild<QMenu*>("mnEdit");
        edit->popup(window.mapToGlobal(QPoint(80, 22)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QVERIFY(desk.contains(edit->geometry()));
        SaveScreenshot(*edit, "menu-edit-keys.png");
        edit->close();
        SaveScreenshot(window, "row-warning.png");

        window.Context().Actions.actShowLog->trigger();
        auto* log = window.findChild<QDialog*>("LogForm");
        QVERIFY(log && QTest::qWaitForWindowExposed(log));
        QVERIFY(desk.contains(log->frameGeometry()));
        SaveScreenshot(*log, "log-window.png");
        log->close();

        bool aboutShown = false;
        QTimer::singleShot(200, &window, [&] {
            auto* about = window.findChild<QDialog*>("AboutForm");
            if (!about) return;
            aboutShown =
                QTest::qWaitForWindowExposed(about) && desk.contains(about->frameGeometry());
            SaveScreenshot(*about, "about-box.png");
            about->reject();
        });
        window.Context().Actions.actAboutUs->trigger();
        QVERIFY(aboutShown);
    }
};

QTEST_MAIN(TaskListWindowRun)
#include "TaskListWindowRun.moc"
