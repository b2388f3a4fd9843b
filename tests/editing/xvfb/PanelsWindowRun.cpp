// The panels in the real main window on an X server: the profile chooser opened above the
// control panel, the detailed panel shown beside the quick panel for a current item, and a
// conversion with values tuned in both panels; screenshots in the test artifacts.
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "FFDecode.h"
#include "PanelFixture.h"
#include "TaskListSupport.h"
#include "editing/chooser/ChooserDrawing.h"
#include "editing/chooser/FMFloatConvert.h"
#include "editing/info/FMItemDetail.h"
#include "editing/params/FRMAllParams.h"
#include "editing/params/FRMQuickParams.h"
#include "shell/actions/MainActions.h"
#include "shell/bridges/QtDispatcher.h"
#include "shell/kit/Skin.h"
#include "shell/kit/UiFonts.h"
#include "shell/tasks/FRMVideoList.h"
#include "shell/window/MainApp.h"

namespace {

// The panels of this part, with the real task list or a stand-in for it.
class TPanelViews : public TMainViewFactory {
  public:
    explicit TPanelViews(TTaskListPort* standIn = nullptr) : standIn_(standIn) {}
    QWidget* CreateTaskList(QWidget* parent, TShellContext& context) override {
        if (!standIn_) return new TVideoListFrm(parent, context);
        context.Ports.TaskList = standIn_;
        auto* view = new QWidget(parent);
        view->setObjectName("VideoListFrm");
        return view;
    }
    QWidget* CreateQuickParams(QWidget* parent, TShellContext& context) override {
        return new TQuickParamsFrm(parent, context);
    }
    QWidget* CreatePlayControl(QWidget* parent, TShellContext&) override {
        auto* view = new QWidget(parent);
        view->setFixedHeight(300);
        return view;
    }
    QWidget* CreateAllParams(QWidget* parent, TShellContext& context) override {
        return new TAllParamsFrm(parent, context);
    }
    QWidget* CreateMediaInfo(QWidget* owner, TShellContext& context) override {
        auto* window = new TItemDetailFM(owner);
        context.Ports.MediaInfo = window;
        return window;
    }
    QWidget* CreateProfileChooser(QWidget* owner, TShellContext& context) override {
        return new TFloatConvertForm(owner, context.Hub);
    }
    std::unique_ptr<QDialog> CreateEffectsEditor(QWidget*, TShellContext&, int) override {
        return nullptr;
    }

  private:
    TTaskListPort* standIn_;
};

QString Artifact(const QString& name) {
    QDir().mkpath(TEST_ARTIFACTS_DIR);
    return QString(TEST_ARTIFACTS_DIR) + "/" + name;
}

// The "N kb/s" of the first stream line of the kind in the probe's information text; -1 when
// there is none.
int StreamKilobits(const std::string& info, const std::string& kind) {
    const size_t line = info.find(kind);
    const size_t end = info.find('\n', line);
    const size_t unit = info.find(" kb/s", line);
    if (line == std::string::npos || unit == std::string::npos || unit > end) return -1;
    const size_t start = info.rfind(' ', unit - 1);
    return std::atoi(info.substr(start + 1, unit - start - 1).c_str());
}

void PointAt(QListWidget* list, int row) {
    QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(row)).center());
}

}  // namespace

class PanelsWindowRun : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        InstallUiFonts(*qApp);
        QVERIFY(ActivateSkin(*qApp, QString(SHIPPED_DATA_DIR) + "/Skin/", kSkinName));
    }

    void ChooserAboveTheControlPanelAndTheDetailedPanelBesideTheQuickOne() {
        TQtDispatcher dispatcher;
        TPanelFixture fixture;
        TPanelViews views(&fixture.TaskList);
        TMainApp window(SHIPPED_DATA_DIR, views, fixture.Dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TShellContext& context = window.Context();

        window.Context().Actions.actPopupCvtWnd->trigger();
        auto* chooser = window.findChild<TFloatConvertForm*>();
        QVERIFY(chooser);
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        const QWidget* box = window.findChild<QWidget*>("edtProfileName");
        const QPoint boxTop = box->mapToGlobal(QPoint(0, 0));
        QTRY_COMPARE(chooser->frameGeometry().bottom() + 1, boxTop.y() - 4);
        QCOMPARE(chooser->frameGeometry().left(), boxTop.x() - 4);
        auto* categories = chooser->findChild<QListWidget*>("lstCatelog");
        QTest::mouseMove(categories->viewport(),
                         categories->visualItemRect(categories->item(1)).center());
        auto* profiles = chooser->findChild<QListWidget*>("lstProfiles");
        QTRY_VERIFY(profiles->count() > 0);
        QTest::mouseMove(profiles->viewport(),
                         profiles->visualItemRect(profiles->item(1)).center());
        QTRY_COMPARE(profiles->currentRow(), 1);
        QTest::qWait(300);  // lets the last paint land before the picture is taken
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(Artifact("chooser-open.png")));
        // The same place in the next category holds another profile, which pointing takes.
        PointAt(categories, 2);
        QTRY_COMPARE(profiles->currentRow(), -1);
        PointAt(profiles, 1);
        QTRY_COMPARE(profiles->currentRow(), 1);
        QTest::qWait(300);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            Artifact("chooser-same-place.png")));

        // A profile chosen for the current item; the detailed panel shown.
        QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {},
                          profiles->visualItemRect(profiles->item(1)).center());
        QTRY_VERIFY(!chooser->isVisible());
        const TProfile* profile = context.Hub.CurrentProfile();
        QVERIFY(profile);
        std::unique_ptr<TMediaInfo> item = fixture.ItemWith(profile);
        context.Hub.SetCurrentItem(item.get());
        context.Hub.SetCurrentProfile(profile);
        const QPoint placed = window.pos();
        window.findChild<QToolButton*>("btnAllParams")->click();
        QTRY_VERIFY(window.PanelParams()->isVisible());
        QCOMPARE(window.width(), 980 + 227);
        QTRY_COMPARE(window.PanelLeft()->width(), 980 - 236 - 3);
        QTest::qWait(300);
        QVERIFY(
            QGuiApplication::primaryScreen()->grabWindow(0).save(Artifact("detailed-panel.png")));
        window.findChild<QToolButton*>("btnAllParams")->click();
        QTRY_COMPARE(window.width(), 980);
        // Moved left to make room on the screen, it goes back where it was.
        QTRY_COMPARE(window.pos(), placed);
        context.Hub.SetCurrentItem(nullptr);
    }

    // Three rows, two of one profile and one of another: with all three highlighted the
    // panels tell what a change leaves alone; a Ctrl-click leaves the two of one profile, a
    // quality set once changes both, and once converted each shows its output's size.
    void APanelChangeReachesTheSelectedRowsOfTheCurrentProfile() {
        TPanelViews views;
        TWindowOnScreen screen(SHIPPED_DATA_DIR, views, "selection-out");
        TMainApp& window = screen.Window;
        TVideoListFrm* list = screen.List;
        QVERIFY(list);
        TPfDataAdapter& hub = window.Context().Hub;
        QVERIFY(FillTaskList(*list, {"前面的.mkv", "second.mkv", "third.mkv"}, 1));
        const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
            QTest::mouseClick(list->Rows()[size_t(row)]->findChild<QLabel*>("lblExt"),
                              Qt::LeftButton, modifiers);
        };
        click(2);
        hub.SetCurrentProfile(FindProfile(hub, "avi-xvid"));
        window.Context().Actions.actSelectAll->trigger();
        click(0);
        click(1, Qt::ControlModifier);
        hub.SetCurrentProfile(FindProfile(hub, "mp4-mpeg4"));
        click(2, Qt::ControlModifier);
        window.findChild<QToolButton*>("btnAllParams")->click();
        auto* quick = window.findChild<TQuickParamsFrm*>();
        auto* detailed = window.findChild<TAllParamsFrm*>();
        QTRY_VERIFY(detailed->isVisible());
        const QLabel* note = quick->findChild<QLabel*>("lblSelectionNote");
        QCOMPARE(note->text(), "另有 2 个所选文件方案不同或在转换中, 不随之更改");
        QVERIFY(detailed->findChild<QLabel*>("lblSelectionNote")->isVisible());
        QTest::qWait(300);  // lets the last paint land before the picture is taken
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            Artifact("selection-other-profile.png")));

        click(2, Qt::ControlModifier);  // the current row leaves; the second one is current
        QCOMPARE(hub.CurrentItem(), &list->Rows()[1]->MediaInfo());
        QCOMPARE(note->text(), "更改用于所选的 2 个文件");
        Choose(quick->findChild<QComboBox*>("cbbVQuality"), "低(输出文件小)");
        for (int row : {0, 1})
            QCOMPARE(list->Rows()[size_t(row)]->MediaInfo().OutVideoBitrate, "256K");
        QCOMPARE(list->Rows()[2]->MediaInfo().Profile, FindProfile(hub, "avi-xvid"));
        QTest::qWait(300);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            Artifact("selection-same-profile.png")));

        window.Context().Actions.actConvert->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!list->Converting(), 120000);
        for (int row : {0, 1}) {
            const TVideoItemFrm* converted = list->Rows()[size_t(row)];
            QCOMPARE(converted->findChild<QLabel*>("lblStatu")->text(), "转换完成");
            QCOMPARE(converted->findChild<QLabel*>("lblSize_C")->toolTip(), "输出文件的大小");
        }
        QTest::qWait(300);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            Artifact("selection-converted.png")));
    }

    // The user's way through the window: a file added, its row selected, a profile chosen in
    // the chooser, size and bitrates tuned in the two panels, the conversion run; the output
    // has exactly the chosen size and sound, and a bitrate near the chosen ones.
    void ConvertsWithTheValuesTunedInThePanels() {
        TPanelViews views;
        TWindowOnScreen screen(SHIPPED_DATA_DIR, views, "panels-out");
        TMainApp& window = screen.Window;
        TVideoListFrm* list = screen.List;
        QVERIFY(list);
        list->AddFiles({MediaFile("tuned.mkv", 3, 640, 360)});
        QTRY_VERIFY(!list->Adding());
        QCOMPARE(list->Rows().size(), 1u);
        QTest::mouseClick(list->Rows()[0]->findChild<QLabel*>("lblExt"), Qt::LeftButton);
        QVERIFY(window.Context().Hub.CurrentItem());

        window.Context().Actions.actPopupCvtWnd->trigger();
        auto* chooser = window.findChild<TFloatConvertForm*>();
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        PointAt(chooser->findChild<QListWidget*>("lstCatelog"), 0);
        auto* profiles = chooser->findChild<QListWidget*>("lstProfiles");
        const TProfile* mpeg4 = FindProfile(window.Context().Hub, "mp4-mpeg4");
        // Pointing moves the X server's pointer: the list fills when its hover event arrives.
        const auto rowOfMpeg4 = [&] {
            int row = 0;
            while (row < profiles->count() &&
                   profiles->item(row)->data(kProfileRole).value<void*>() != mpeg4)
                ++row;
            return row;
        };
        QTRY_VERIFY(rowOfMpeg4() < profiles->count());
        const int row = rowOfMpeg4();
        PointAt(profiles, row);
        QTRY_COMPARE(profiles->currentRow(), row);
        QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {},
                          profiles->visualItemRect(profiles->item(row)).center());
        const TMediaInfo* item = window.Context().Hub.CurrentItem();
        QCOMPARE(item->Profile, mpeg4);

        auto* quick = window.findChild<TQuickParamsFrm*>();
        Choose(quick->findChild<QComboBox*>("cbbFrmSize"), "320x240 (QVGA)");
        Choose(quick->findChild<QComboBox*>("cbbAQuality"), "低(输出文件小)");
        window.findChild<QToolButton*>("btnAllParams")->click();
        auto* detailed = window.findChild<TAllParamsFrm*>();
        QTRY_VERIFY(detailed->isVisible());
        Choose(detailed->findChild<QComboBox*>("cbbBitrate"), "256K");
        Choose(detailed->findChild<QComboBox*>("cbbSRate"), "22050");
        Choose(detailed->findChild<QComboBox*>("cbbAChanel"), "单声道");
        QCOMPARE(item->OutFrameSize, "320x240");
        QCOMPARE(item->OutVideoBitrate, "256K");
        QCOMPARE(item->OutAudioBitrate, "32K");
        QTest::qWait(300);  // lets the last paint land before the picture is taken
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(Artifact("tuned-item.png")));

        window.Context().Actions.actConvert->trigger();
        // While it converts, both panels keep their values with their lists disabled.
        QVERIFY(!quick->findChild<QComboBox*>("cbbFrmSize")->isEnabled());
        QCOMPARE(quick->findChild<QComboBox*>("cbbFrmSize")->currentText(), "320x240 (QVGA)");
        QVERIFY(!detailed->findChild<QComboBox*>("cbbBitrate")->isEnabled());
        QCOMPARE(detailed->findChild<QComboBox*>("cbbBitrate")->currentText(), "256K");
        QTRY_VERIFY_WITH_TIMEOUT(!list->Converting(), 120000);
        QCOMPARE(list->Rows()[0]->findChild<QLabel*>("lblStatu")->text(), "转换完成");
        // The converted row left the selection, and the panels and the profile box with it.
        QCOMPARE(window.Context().Hub.CurrentItem(), nullptr);
        QCOMPARE(detailed->findChild<QComboBox*>("cbbBitrate")->count(), 0);
        QCOMPARE(window.findChild<QLineEdit*>("edtProfileName")->text(), "");
        QTest::qWait(300);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            Artifact("panels-after-conversion.png")));
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(screen.Outputs))
            made.push_back(entry.path().string());
        QCOMPARE(made.size(), 1u);
        TFFDecoder probe;
        QVERIFY2(probe.LoadFile(made[0]), made[0].c_str());
        const std::string info = probe.FileInfoText();
        QVERIFY2(info.find(" 320x240") != std::string::npos, info.c_str());
        QVERIFY2(info.find("22050 Hz, mono") != std::string::npos, info.c_str());
        // The sound encoder keeps to its bitrate; the simple test picture needs less than the
        // chosen video bitrate, which then only bounds it.
        const int audio = StreamKilobits(info, "Audio:"), video = StreamKilobits(info, "Video:");
        QVERIFY2(audio >= 26 && audio <= 38, info.c_str());
        QVERIFY2(video > 0 && video <= 300, info.c_str());

        // The row's information picture opens the media information window with its text.
        QTest::mouseClick(list->Rows()[0]->findChild<QWidget*>("imgSlit"), Qt::LeftButton);
        auto* detail = window.findChild<TItemDetailFM*>();
        QVERIFY(detail);
        QTRY_VERIFY(detail->isVisible());
        QVERIFY(
            detail->findChild<QPlainTextEdit*>("mmoMdInfo")->toPlainText().contains("matroska"));
        QTest::qWait(300);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(Artifact("media-info.png")));
    }
};

QTEST_MAIN(PanelsWindowRun)
#include "PanelsWindowRun.moc"
