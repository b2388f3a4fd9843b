// The main window on the offscreen platform: layout, menus, action states through a run of the
// window, the action rules and the close check.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <span>

#include "AppFolders.h"
#include "PfDataAdapter.h"
#include "ShellFakes.h"
#include "UrlRecorder.h"
#include "shell/actions/MainActions.h"
#include "shell/window/FMAbout.h"
#include "shell/window/MainApp.h"
#include "shell/window/MainCommands.h"

namespace {

// One expected state: the object name of an action and whether it must be enabled.
struct TState {
    const char* Action;
    bool Enabled;
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    TFakeViews* views_ = nullptr;
    TFakeDialogs* dialogs_ = nullptr;
    TMainApp* window_ = nullptr;

    TMainActions& Actions() { return window_->Context().Actions; }
    TPfDataAdapter& Hub() { return window_->Context().Hub; }
    QAction* Action(const char* name) { return window_->findChild<QAction*>(name); }
    const TProfile* Profile(int index) {
        return Hub().ProfilesOfCategory("common")->at(size_t(index)).get();
    }
    // The item alone is selected and current, as a plain click on its row leaves it.
    void MakeCurrent(TMediaInfo* item) {
        Hub().SetSelectedItems(item ? std::vector<TMediaInfo*>{item} : std::vector<TMediaInfo*>{});
        Hub().SetCurrentItem(item);
    }
    void ExpectStates(std::initializer_list<TState> states) {
        for (const TState& state : states) {
            QAction* action = Action(state.Action);
            QVERIFY2(action, state.Action);
            QVERIFY2(action->isEnabled() == state.Enabled, state.Action);
        }
    }

  private slots:
    void initTestCase() { UseTestHome(); }

    void init() {
        views_ = new TFakeViews;
        dialogs_ = new TFakeDialogs;
        window_ = new TMainApp(ProgramFolder(), *views_, *dialogs_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanup() {
        // Brings the fake list back to idle, whatever state the test left it in, before the window
        // goes.
        views_->TaskList->converting = false;
        // The window was built with references to the dialogs and views, so it is deleted before
        // them.
        delete window_;
        delete dialogs_;
        delete views_;
    }

    void TheWindowIsFixedWithThreeColumnsAndItsViewsInOrder() {
        QCOMPARE(window_->windowTitle(), QString("BrevoltMKV视频转换器1.2.1"));
        QCOMPARE(window_->size(), QSize(980, 690));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        QCOMPARE(window_->PanelPlay()->width(), 236);
        QCOMPARE(window_->PanelParams()->width(), 224);
        QVERIFY(!window_->PanelParams()->isVisible());
        auto* columns = window_->findChild<QSplitter*>("splColumns");
        QCOMPARE(columns->handleWidth(), 3);
        // With the parameter panel hidden, the left column gets what the handle and the play panel
        // leave: 980 - 3 - 236 = 741.
        QCOMPARE(window_->PanelLeft()->width(), 980 - 3 - 236);
        // The order in which the window asked for its views. The chooser is absent because it is
        // made only when it is first opened.
        QCOMPARE(views_->Order,
                 (std::vector<std::string>{"TaskList", "QuickParams", "PlayControl", "AllParams"}));
        // The control panel lies below the task list, the preview below the quick panel.
        QWidget* ctrlPanel = window_->findChild<QWidget*>("CtrlPanelFrm");
        QCOMPARE(ctrlPanel->parentWidget(), window_->PanelLeft());
        QVERIFY(ctrlPanel->y() >= views_->TaskList->geometry().bottom());
        QCOMPARE(ctrlPanel->height(), 116);
        QVERIFY(views_->Preview->y() >= window_->findChild<QWidget*>("QuickParamsFrm")->y());
        QCOMPARE(window_->findChild<QWidget*>("ToolBarFrm")->height(), 60);
    }

    void TheMenusKeepTheirCaptionsAndOrder() {
        QStringList captions;
        for (QAction* menu : window_->menuBar()->actions()) captions << menu->text();
        QCOMPARE(captions, (QStringList{"   文件(&F)   ", "   编辑(&E)   ", "   转换(&C)   ",
                                        "   帮助(&H)   "}));
        const struct {
            const char* Menu;
            QStringList Entries;  // "-" for a separator
        } menus[] = {
            {"mnFile",
             {"添加文件...\tCtrl+O", "添加文件目录...\tCtrl+Shift+O", "-", "属性", "-",
              "退出\tCtrl+Q"}},
            {"mnEdit",
             {"移除所选项\tDel", "清空列表", "-", "选择所有项目\tCtrl+A",
              "取消全部选择\tCtrl+Shift+A", "-", "媒体剪辑", "编辑特效", "音轨与字幕...\tCtrl+T",
              "播放/暂停预览\tSpace"}},
            {"mnConvert", {"开始转换所选项目\tCtrl+Return", "暂停转换\tCtrl+P", "停止转换"}},
            {"mnHelp", {"在线帮助\tF1", "操作日志...\tCtrl+L", "-", "客户反馈", "关于我们"}},
        };
        for (const auto& m : menus) {
            QStringList entries;
            for (QAction* entry : window_->findChild<QMenu*>(m.Menu)->actions())
                entries << (entry->isSeparator() ? "-" : entry->text());
            QCOMPARE(entries, m.Entries);
        }
        // Hidden: the property entry always, the effect entry with its action.
        QVERIFY(!window_->findChild<QAction*>("mnItemProperty")->isVisible());
        QVERIFY(!window_->findChild<QAction*>("mnItemEffect")->isVisible());
        QVERIFY(window_->findChild<QAction*>("mnItemClip")->isVisible());
        // An entry runs its action and follows its state.
        Actions().actClearAll->setEnabled(true);
        QVERIFY(window_->findChild<QAction*>("mnItemClearAll")->isEnabled());
        QVERIFY(window_->findChild<QAction*>("pmItemClearAll")->isEnabled());
        window_->findChild<QAction*>("pmItemClearAll")->trigger();
        QCOMPARE(views_->TaskList->Calls, std::vector<std::string>{"ClearList"});
        QCOMPARE(window_->findChild<QAction*>("pmItemAddFile")->toolTip(), QString("添加文件"));
        QCOMPARE(window_->findChild<QAction*>("pmItemRmvItem")->text(), QString("移除\tDel"));
    }

    // The keys work with the menus shut, each running its action once.
    void ShortcutsRunTheirActions() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        const struct {
            const char* Action;
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
        } keys[] = {{"actAddFile", Qt::Key_O, Qt::ControlModifier},
                    {"actAddDic", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier},
                    {"actRmvItem", Qt::Key_Delete, Qt::NoModifier},
                    {"actSelectAll", Qt::Key_A, Qt::ControlModifier},
                    {"actUnSelect", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier},
                    {"actConvert", Qt::Key_Return, Qt::ControlModifier},
                    {"actCvtPause", Qt::Key_P, Qt::ControlModifier},
                    {"actPreviewPlay", Qt::Key_Space, Qt::NoModifier}};
        for (const auto& key : keys) {
            QAction* action = Action(key.Action);
            action->setEnabled(true);
            int runs = 0;
            const auto counting = connect(action, &QAction::triggered, [&] { ++runs; });
            QTest::keyClick(window_, key.Key, key.Modifiers);
            disconnect(counting);
            QVERIFY2(runs == 1, key.Action);
        }
        QCOMPARE(views_->Preview->PlayPauses, 1);
        QCOMPARE(dialogs_->Asked, 2);  // files and folder
        // A disabled action's key does nothing.
        Actions().actConvert->setEnabled(false);
        const size_t calls = views_->TaskList->Calls.size();
        QTest::keyClick(window_, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(views_->TaskList->Calls.size(), calls);
    }

    // The About box names the version and every library with its licence and full text.
    void TheAboutBoxTellsTheVersionAndTheLicences() {
        QString title, licences;
        QTimer::singleShot(0, window_, [&] {
            auto* about = window_->findChild<QDialog*>("AboutForm");
            QVERIFY(about);
            title = about->findChild<QLabel*>("lblAboutTitle")->text();
            licences = about->findChild<QTextBrowser*>("txtLicences")->toPlainText();
            about->reject();
        });
        Actions().actAboutUs->trigger();
        QVERIFY(title.contains(PROGRAM_VERSION));
        QVERIFY(title.contains(window_->windowTitle()));
        for (const TLibraryLicence& entry : std::span(kLibraryLicences, kLibraryLicenceCount)) {
            QVERIFY2(licences.contains(entry.FullText), entry.FullText);
            QVERIFY2(licences.contains(QString::fromUtf8(entry.Licence)), entry.Licence);
        }
        for (const char* library : {"FFmpeg", "SDL 2", "Qt 6", "pugixml", "Noto Sans CJK"})
            QVERIFY2(licences.contains(library), library);
    }

    void TheToolBarShowsTheActions() {
        const struct {
            const char* Button;
            const char* Action;
            const char* Hint;
        } buttons[] = {
            {"tbtnAddFile", "actAddFile", "添加文件(s)"},
            {"tbtnRmvFile", "actRmvItem", "移除所选项"},
            {"tbtnClip", "actClip", "编辑影片效果"},
            {"tbtnConvert", "actConvert", "开始转换所选项"},
            {"tbtnPause", "actCvtPause", "暂停转换"},
            {"tbtnStop", "actCvtStop", "停止转换"},
        };
        // Holds the x of the previous button; each button must lie further right, which proves the
        // order of the table.
        int left = 0;
        for (const auto& b : buttons) {
            auto* button = window_->findChild<QToolButton*>(b.Button);
            QVERIFY2(button, b.Button);
            // The button takes its state from its default action, which is why the enabled check
            // below compares the two rather than naming a fixed value.
            QCOMPARE(button->defaultAction(), Action(b.Action));
            QCOMPARE(button->toolTip(), QString(b.Hint));
            QCOMPARE(button->height(), 49);
            // A button with a menu is 13 pixels wider than a plain one: 63 instead of 50.
            QCOMPARE(button->width(), button->menu() ? 50 + 13 : 50);
            QCOMPARE(button->isEnabled(), Action(b.Action)->isEnabled());
            QVERIFY2(!button->icon().isNull(), b.Button);
            QVERIFY(button->x() > left);
            left = button->x();
        }
        QCOMPARE(window_->findChild<QToolButton*>("tbtnAddFile")->x(), 12);
        QVERIFY(window_->findChild<QToolButton*>("tbtnAddFile")->menu());
        QVERIFY(window_->findChild<QToolButton*>("tbtnRmvFile")->menu());
        QCOMPARE(window_->findChild<QWidget*>("spnlInfo")->width(), 600);
    }

    void ActionStatesFollowTheItemTheProfileAndTheConversion() {
        ExpectStates({{"actAddFile", true},
                      {"actAddDic", true},
                      {"actRmvItem", false},
                      {"actClearAll", false},
                      {"actItemProperty", false},
                      {"actSelectAll", true},
                      {"actUnSelect", true},
                      {"actConvert", false},
                      {"actCvtPause", false},
                      {"actCvtStop", false},
                      {"actClip", false},
                      {"actEffect", false},
                      {"actPopupCvtWnd", true},
                      {"actHelpOnline", true},
                      {"actContactUs", true},
                      {"actAboutUs", true},
                      {"actExit", true},
                      {"actTracks", false}});
        QVERIFY(!Actions().actEffect->isVisible());

        TMediaInfo item;
        MakeCurrent(&item);  // without profile
        // actEffect stays hidden, and Qt keeps a hidden action disabled.
        ExpectStates({{"actRmvItem", true},
                      {"actClip", true},
                      {"actItemProperty", true},
                      {"actUnSelect", true},
                      {"actConvert", false},
                      {"actTracks", true}});
        item.Profile = Profile(0);
        MakeCurrent(&item);
        ExpectStates({{"actConvert", true}});
        Hub().SetCurrentProfile(Profile(0));
        ExpectStates({{"actConvert", true}});

        Actions().actConvert->trigger();
        QCOMPARE(views_->TaskList->Calls, std::vector<std::string>{"StartConversion"});
        ExpectStates({{"actConvert", false}, {"actCvtPause", true}, {"actCvtStop", true}});
        // While converting, neither a new item nor a profile enables convert.
        MakeCurrent(&item);
        Hub().SetCurrentProfile(Profile(0));
        ExpectStates({{"actConvert", false}, {"actRmvItem", true}});
        item.Converting = true;
        MakeCurrent(&item);
        ExpectStates({{"actRmvItem", false},
                      {"actClip", false},
                      {"actItemProperty", false},
                      {"actUnSelect", true},
                      {"actConvert", false},
                      {"actTracks", false}});

        // All ended: the list is idle again and the item converts once more.
        views_->TaskList->converting = false;
        item.Converting = false;
        MakeCurrent(&item);
        ExpectStates({{"actConvert", true}, {"actRmvItem", true}});
        MakeCurrent(nullptr);
        ExpectStates({{"actRmvItem", false},
                      {"actClip", false},
                      {"actEffect", false},
                      {"actItemProperty", false},
                      {"actUnSelect", false},
                      {"actConvert", false}});
    }

    // The current item taken into the conversion can no longer be edited or removed: its
    // actions follow at the start, before its first progress report.
    void theCurrentItemsActionsFollowItIntoTheConversion() {
        TMediaInfo item;
        item.Profile = Profile(0);
        MakeCurrent(&item);
        ExpectStates({{"actClip", true}, {"actRmvItem", true}, {"actConvert", true}});
        views_->TaskList->OnStart = [&item] { item.Converting = true; };
        Actions().actConvert->trigger();
        ExpectStates({{"actRmvItem", false},
                      {"actClip", false},
                      {"actItemProperty", false},
                      {"actConvert", false},
                      {"actCvtPause", true},
                      {"actCvtStop", true}});
    }

    void AddingFilesEnablesClearAndSelectEvenWhenEveryFileIsRefused() {
        // Select-all is enabled from the start, so it is switched off by hand; otherwise the check
        // after adding could not tell that adding enables it.
        Actions().actSelectAll->setEnabled(false);
        // No files are set in the fake dialog yet, which counts as a cancelled dialog: it was
        // asked once, and neither the list nor the actions may change.
        Actions().actAddFile->trigger();  // cancelled
        QCOMPARE(dialogs_->Asked, 1);
        QVERIFY(!Actions().actClearAll->isEnabled());
        QVERIFY(!Actions().actSelectAll->isEnabled());
        QVERIFY(views_->TaskList->Calls.empty());

        dialogs_->Files = {"/media/a.mkv", "/media/b.avi"};
        // This time the way leads through the menu entry, which must end in the same action.
        window_->findChild<QAction*>("mnItemAddFile")->trigger();
        QVERIFY(Actions().actClearAll->isEnabled());
        QVERIFY(Actions().actSelectAll->isEnabled());
        QCOMPARE(views_->TaskList->Added,
                 (std::vector<std::string>{"/media/a.mkv", "/media/b.avi"}));
        // Linux names are case-sensitive: both cases of every pattern are offered.
        QVERIFY(dialogs_->LastFilter.startsWith("Video/Audio/Picture Files (*.3GP *.3gp *.ASF"));
        QVERIFY(dialogs_->LastFilter.contains("*.MKV *.mkv"));
        QVERIFY(dialogs_->LastFilter.endsWith(";;All Files (*.*)"));
    }

    // The folder goes to the task list, which searches it (and enables its actions once rows
    // come in).
    void AddingAFolderHandsItToTheTaskList() {
        Actions().actAddDic->trigger();  // cancelled
        QVERIFY(views_->TaskList->Calls.empty());
        QCOMPARE(dialogs_->LastTitle, QString("Add Media Folder"));

        QTemporaryDir media;
        dialogs_->Folder = media.path() + " ";
        Actions().actAddDic->trigger();
        QCOMPARE(views_->TaskList->Added, (std::vector<std::string>{media.path().toStdString()}));
        QVERIFY(!Actions().actClearAll->isEnabled());
    }

    void PausingTwicePausesAndResumes() {
        QAction* pause = Actions().actCvtPause;
        Actions().actConvert->setEnabled(true);
        Actions().actConvert->trigger();
        views_->TaskList->Calls.clear();
        QCOMPARE(Actions().ImageIndex(pause), 6);
        pause->trigger();
        QCOMPARE(Actions().ImageIndex(pause), 10);
        pause->trigger();
        QCOMPARE(Actions().ImageIndex(pause), 6);
        QCOMPARE(views_->TaskList->Calls, (std::vector<std::string>{"Pause", "Resume"}));
        // A new start does not begin with the resume picture.
        pause->trigger();
        Actions().actConvert->setEnabled(true);
        Actions().actConvert->trigger();
        QCOMPARE(Actions().ImageIndex(pause), 6);
    }

    void StopAsksFirstAndNoLeavesEverythingRunning() {
        TMediaInfo item;
        item.Profile = Profile(0);
        MakeCurrent(&item);
        Actions().actConvert->trigger();
        {
            TMessageBoxAnswer no(QMessageBox::No);
            Actions().actCvtStop->trigger();
            QVERIFY(no.Seen());
            QCOMPARE(no.Text(), QString("确定要停止所有转换中的任务吗?"));
        }
        ExpectStates({{"actConvert", false}, {"actCvtPause", true}, {"actCvtStop", true}});
        QCOMPARE(views_->TaskList->Calls, std::vector<std::string>{"StartConversion"});
        {
            TMessageBoxAnswer yes(QMessageBox::Yes);
            Actions().actCvtStop->trigger();
            QVERIFY(yes.Seen());
        }
        ExpectStates({{"actConvert", false}, {"actCvtPause", false}, {"actCvtStop", false}});
        QCOMPARE(views_->TaskList->Calls,
                 (std::vector<std::string>{"StartConversion", "StopConversion"}));
    }

    void TheEffectsEditorReleasesThePlayerWhileItIsOpen() {
        TMediaInfo item;
        MakeCurrent(&item);
        Actions().actClip->trigger();
        QCOMPARE(views_->EffectsPages, std::vector<int>{0});
        QCOMPARE(views_->PreviewCallsAtEffects, std::vector<size_t>{1});  // released before
        QCOMPARE(views_->Preview->Active, (std::vector<bool>{false, true}));
        item.Crop = std::make_unique<TCropEft>();
        Actions().actEffect->trigger();  // the margins page keeps the player
        QCOMPARE(views_->EffectsPages, (std::vector<int>{0, 1}));
        QCOMPARE(views_->Preview->Active.size(), size_t(2));
        QCOMPARE(views_->TaskList->Calls,
                 (std::vector<std::string>{"UpdateEffectButton false", "UpdateEffectButton true"}));
    }

    void TheChooserOpensAboveTheProfileBoxOrWhereTheRowAsks() {
        QWidget* box = window_->findChild<QWidget*>("edtProfileName");
        const QPoint boxTop = box->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(box, Qt::LeftButton);
        QWidget* chooser = views_->Chooser;
        QVERIFY(chooser && chooser->isVisible());
        const QRect screen = window_->screen()->availableGeometry();
        // Left of the box by 4 pixels, as far as the screen goes.
        QCOMPARE(chooser->frameGeometry().left(), std::max(screen.left(), boxTop.x() - 4));
        QCOMPARE(chooser->frameGeometry().top(), boxTop.y() - 200 - 4);

        chooser->hide();
        window_->Context().State.OpenedFromRow = true;
        window_->Context().State.ChooserPos = QPoint(40, 50);
        Actions().actPopupCvtWnd->trigger();
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->frameGeometry().topLeft(), QPoint(40, 50));
        // From a row low on the screen and near its right edge it stays on the screen.
        chooser->hide();
        window_->Context().State.ChooserPos = screen.bottomRight() - QPoint(30, 20);
        Actions().actPopupCvtWnd->trigger();
        QCOMPARE(chooser->frameGeometry().bottomRight(), screen.bottomRight());
        QCOMPARE(std::count(views_->Order.begin(), views_->Order.end(), "Chooser"), 1);
    }

    // The track list opens on the current item, once, over the window.
    void TheTrackListOpensForTheCurrentItem() {
        TMediaInfo item;
        item.SourceName = "片段.mkv";
        item.Tracks = {{1, TTrackKind::Audio, "aac"}, {2, TTrackKind::Subtitle, "subrip", true}};
        Hub().SetCurrentItem(&item);
        Actions().actTracks->trigger();
        auto* tracks = window_->findChild<QWidget*>("TrackListForm");
        QVERIFY(tracks && tracks->isVisible());
        QVERIFY(window_->geometry().contains(tracks->geometry().center()));
        QCOMPARE(tracks->findChild<QLabel*>("lblTrackSource")->text(), "片段.mkv");
        tracks->hide();
        Actions().actTracks->trigger();
        QCOMPARE(window_->findChildren<QWidget*>("TrackListForm").size(), 1);
        QVERIFY(tracks->isVisible());
        Hub().SetCurrentItem(nullptr);
    }

    void ThePropertyWindowShowsTheRowsText() {
        window_->Context().State.DetailText = "Format Name: matroska";
        // Enabled by hand, as no current item is set that would do it.
        Actions().actItemProperty->setEnabled(true);
        Actions().actItemProperty->trigger();
        QVERIFY(views_->MediaInfo->isVisible());
        QCOMPARE(views_->MediaInfo->Shown, std::vector<std::string>{"Format Name: matroska"});
    }

    void TheHelpActionsOpenTheAddressesOfTheSettings() {
        QStringList opened;
        TUrlRecorder recorder(opened);
        Actions().actHelpOnline->trigger();
        Actions().actContactUs->trigger();
        QCOMPARE(opened, (QStringList{"https://www.brevolt.example/mkv-converter/guide.html",
                                      "https://www.brevolt.example/contact.html"}));
    }

    // Without a browser (the offscreen platform opens nothing) the address is shown instead.
    void WithoutABrowserAHelpActionShowsTheAddress() {
        TMessageBoxAnswer message(QMessageBox::Ok);
        Actions().actHelpOnline->trigger();
        QTRY_VERIFY(message.Seen());
        QCOMPARE(message.Text(), QString("没有能打开网页的程序, 网址: "
                                         "https://www.brevolt.example/mkv-converter/guide.html"));
    }

    void AFailingCatalogIsShownAndTheWindowStillComesUp() {
        QTemporaryDir start;
        QDir(start.path()).mkpath("Profile");
        QFile catalog(start.filePath("Profile/general.xml"));
        QVERIFY(catalog.open(QIODevice::WriteOnly));
        // The general and catalog elements are never closed, so the text is not well-formed XML
        // and reading it must fail.
        catalog.write("<general><catalog><category name=\"a\" icon=\"0\" viewname=\"A\"/>");
        catalog.close();
        // Set up before the window is built, because the box opens inside the constructor and
        // would otherwise wait for a click. That is also why Seen() is checked without waiting.
        TMessageBoxAnswer ok(QMessageBox::Ok);
        TMainApp window(start.path().toStdString(), *views_, *dialogs_);
        QVERIFY(ok.Seen());
        QVERIFY(ok.Text().contains("general.xml"));
        QVERIFY(!window.Context().Hub.CatalogLoaded());
    }

    void ClosingIsRefusedWhileConverting() {
        views_->TaskList->converting = true;
        {
            TMessageBoxAnswer ok(QMessageBox::Ok);
            // close() returns false when the window refuses the close event.
            QVERIFY(!window_->close());
            QVERIFY(ok.Seen());
            QCOMPARE(ok.Text(),
                     QString("确认所有转换停止后关闭窗体!\r\n请停止所有转换中的任务然后重试."));
        }
        QVERIFY(window_->isVisible());
        // A refused close must not release the player, since the window goes on being used; only
        // the accepted close below does so, once.
        QVERIFY(views_->Preview->Active.empty());
        views_->TaskList->converting = false;
        QVERIFY(window_->close());
        QCOMPARE(views_->Preview->Active, std::vector<bool>{false});
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
