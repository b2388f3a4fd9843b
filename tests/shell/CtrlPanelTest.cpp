// The control panel on the offscreen platform: the profile box, the output folder rules and
// the log box.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "AppFolders.h"
#include "PfDataAdapter.h"
#include "ShellFakes.h"
#include "UrlRecorder.h"
#include "shell/actions/MainActions.h"
#include "shell/panel/FMLog.h"
#include "shell/panel/FRMCtrlPanel.h"

class CtrlPanelTest : public QObject {
    Q_OBJECT

    QString home_;
    // The order of these members matters: they are destroyed in reverse, so the panel goes first,
    // while the context and hub it was built on still exist.
    std::unique_ptr<TPfDataAdapter> hub_;
    std::unique_ptr<TMainActions> actions_;
    std::unique_ptr<TFakeDialogs> dialogs_;
    std::unique_ptr<TShellContext> context_;
    std::unique_ptr<TCtrlPanelFrm> panel_;

    template <typename T>
    T* Control(const char* name) {
        // Finds a widget by object name and type; a mismatch in either gives null, which the
        // callers dereference unchecked.
        return panel_->findChild<T*>(name);
    }
    QLineEdit* OutputBox() { return Control<QLineEdit>("edtOutputBro"); }
    QString HubFolder() { return QString::fromStdString(hub_->OutputFolder()); }
    // Types into the output folder box and ends the editing with Enter.
    void TypeOutputFolder(const QString& text) {
        OutputBox()->setFocus();
        // Selecting everything makes the first key replace the old path instead of adding to it.
        OutputBox()->selectAll();
        QTest::keyClicks(OutputBox(), text);
        QTest::keyClick(OutputBox(), Qt::Key_Return);
    }
    // The profile stays the hub's property, so the pointer must not be used after Restart has
    // replaced the hub.
    const TProfile* Profile() { return hub_->ProfilesOfCategory("common")->front().get(); }

    // A new hub and panel, as the next start of the program makes them.
    void Restart() {
        // The panel has to go before the hub it works with is replaced. The actions and dialogs
        // are kept, so a folder set in the fake dialogs survives a restart.
        panel_.reset();
        hub_ = std::make_unique<TPfDataAdapter>(ProgramFolder(), nullptr);
        context_.reset(new TShellContext{*hub_, *actions_, *dialogs_, {}, {}});
        panel_ = std::make_unique<TCtrlPanelFrm>(nullptr, *context_);
    }

  private slots:
    void initTestCase() { home_ = UseTestHome(); }

    void init() {
        hub_ = std::make_unique<TPfDataAdapter>(ProgramFolder(), nullptr);
        actions_ = std::make_unique<TMainActions>(nullptr);
        dialogs_ = std::make_unique<TFakeDialogs>();
        context_.reset(new TShellContext{*hub_, *actions_, *dialogs_, {}, {}});
        // Logged before there is a panel, so that the log box test can check that earlier lines
        // reach it too.
        hub_->LogLine("before the panel");
        panel_ = std::make_unique<TCtrlPanelFrm>(nullptr, *context_);
        panel_->show();
        // The tests move the keyboard focus and send keys, which needs a window that is really up.
        QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    }

    void cleanup() {
        panel_.reset();
        // Folders made under the home would otherwise be there already for the next test, which
        // could then not tell whether the program makes them.
        QDir(home_).removeRecursively();
        QDir().mkpath(home_);
    }

    void AMissingOutputFolderIsMadeWithItsParents() {
        const QString expected = home_ + "/Documents/Video Converter";
        QCOMPARE(HubFolder(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        QCOMPARE(OutputBox()->text(), expected);
        QCOMPARE(OutputBox()->maxLength(), 255);
    }

    void AnOutputFolderThatCannotBeMadeIsReported() {
        // Drops the panel from init, so that the one built below is the only one to react.
        panel_.reset();
        QTemporaryDir place;
        // A plain file stands where a parent folder is needed. That makes creation fail for every
        // user, while permission bits would not stop root.
        QFile notAFolder(place.filePath("home"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        hub_->SetOutputFolder(notAFolder.fileName().toStdString() + "/Documents/Video Converter");
        // Must exist before the panel is constructed, as the message has already been seen when
        // the constructor returns.
        TMessageBoxAnswer message(QMessageBox::Ok);
        TCtrlPanelFrm panel(nullptr, *context_);
        QVERIFY(message.Seen());
        QCOMPARE(message.Text(), QString("路径不存在或发生错误!"));
        QCOMPARE(panel.findChild<QLineEdit*>("edtOutputBro")->text(),
                 QString::fromStdString(hub_->OutputFolder()));
    }

    void TheProfileBoxShowsTheCurrentItemsProfile() {
        QLineEdit* box = Control<QLineEdit>("edtProfileName");
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
        TMediaInfo item;
        hub_->SetCurrentItem(&item);
        QCOMPARE(box->text(), QString("请为媒体文件选择转换方案"));
        item.Profile = Profile();
        // The same item is set again after its Profile changed. If the hub skipped an unchanged
        // pointer, the box would keep showing the prompt.
        hub_->SetCurrentItem(&item);
        QCOMPARE(box->text(), QString::fromStdString(Profile()->FullName));
        // Having no item is different from an item without a profile: the box is then empty
        // instead of prompting. It also lets go of the local item before the test ends.
        hub_->SetCurrentItem(nullptr);
        QCOMPARE(box->text(), QString());
        hub_->SetCurrentProfile(Profile());
        QCOMPARE(box->text(), QString::fromStdString(Profile()->FullName));
    }

    void TheProfileBoxAndItsButtonOpenTheChooser() {
        QSignalSpy chooser(actions_->actPopupCvtWnd, &QAction::triggered);
        // Set to true beforehand so that the false afterwards proves the click reset it; the first
        // click clears it, hence the second setting below.
        context_->State.OpenedFromRow = true;
        QTest::mouseClick(Control<QLineEdit>("edtProfileName"), Qt::LeftButton);
        QCOMPARE(chooser.count(), 1);
        QVERIFY(!context_->State.OpenedFromRow);
        context_->State.OpenedFromRow = true;
        QCOMPARE(Control<QToolButton>("btnOpenCvtWnd")->toolTip(), QString("选择转换方案"));
        Control<QToolButton>("btnOpenCvtWnd")->click();
        QCOMPARE(chooser.count(), 2);
        QVERIFY(!context_->State.OpenedFromRow);
    }

    void ATypedFolderIsCheckedWhenTheEditingEnds() {
        QTemporaryDir other;
        // Letter by letter nothing is checked; Enter takes an existing folder.
        {
            TMessageBoxAnswer none(QMessageBox::Ok);
            TypeOutputFolder(other.path());
            // Gives a message that was only queued the chance to appear, so that its absence means
            // something.
            QCoreApplication::processEvents();
            QVERIFY(!none.Seen());
        }
        QCOMPARE(HubFolder(), other.path());

        TMessageBoxAnswer message(QMessageBox::Ok);
        // The parent exists but the last part does not. Box and hub must both return to the last
        // accepted folder.
        TypeOutputFolder(other.path() + "/missing");
        QVERIFY(message.Seen());
        QCOMPARE(message.Text(), QString("路径不存在或发生错误!"));
        QCOMPARE(OutputBox()->text(), other.path());
        QCOMPARE(HubFolder(), other.path());
    }

    void LeavingTheBoxEndsTheEditingToo() {
        const QString before = HubFolder();
        OutputBox()->setFocus();
        OutputBox()->setText("/no/such/folder");
        // setText clears the modified flag that real typing would set, so it is put back by hand.
        OutputBox()->setModified(true);
        TMessageBoxAnswer message(QMessageBox::Ok);
        Control<QPushButton>("btnOutputOpen")->setFocus();  // the box loses the focus
        QTRY_VERIFY(message.Seen());
        QCOMPARE(OutputBox()->text(), before);
        QCOMPARE(HubFolder(), before);
    }

    void ABrowsedFolderIsTakenAtOnce() {
        QTemporaryDir chosen;
        dialogs_->Folder = chosen.path();
        Control<QToolButton>("btnOutputBrowse")->click();
        // The dialog starts from the folder in use, which is still the default here.
        QCOMPARE(dialogs_->LastStart, home_ + "/Documents/Video Converter");
        QCOMPARE(HubFolder(), chosen.path());
        QCOMPARE(OutputBox()->text(), chosen.path());

        dialogs_->Folder.clear();  // cancelled
        Control<QToolButton>("btnOutputBrowse")->click();
        QCOMPARE(HubFolder(), chosen.path());
    }

    void TheChosenFolderIsRememberedForTheNextStart() {
        auto chosen = std::make_unique<QTemporaryDir>();
        dialogs_->Folder = chosen->path();
        Control<QToolButton>("btnOutputBrowse")->click();
        // The new hub knows nothing of the old one, so the chosen folder can only come from what
        // was saved.
        Restart();
        QCOMPARE(HubFolder(), chosen->path());
        QCOMPARE(OutputBox()->text(), chosen->path());

        // A typed one too; a refused one changes nothing.
        QTemporaryDir typed;
        // Restart leaves the new panel hidden, and typing needs a box that can take the focus.
        panel_->show();
        TypeOutputFolder(typed.path());
        {
            TMessageBoxAnswer refused(QMessageBox::Ok);
            TypeOutputFolder(typed.path() + "/missing");
            QVERIFY(refused.Seen());
        }
        Restart();
        QCOMPARE(HubFolder(), typed.path());

        // Gone by the next start: told, and the default is used.
        const QString gone = typed.path();
        QVERIFY(QDir(gone).removeRecursively());
        TMessageBoxAnswer message(QMessageBox::Ok);
        Restart();
        // Told once the event loop runs, not while the window is being put up.
        QVERIFY(!message.Seen());
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the postponed message
        // through.
        QTRY_VERIFY(message.Seen());
        QCOMPARE(message.Text(), QString("路径不存在或发生错误!"));
        QCOMPARE(HubFolder(), home_ + "/Documents/Video Converter");
        QCOMPARE(OutputBox()->text(), HubFolder());
        QVERIFY(QFileInfo(HubFolder()).isDir());
    }

    void OpenShowsTheFolderInTheFileManager() {
        QStringList opened;
        TUrlRecorder recorder(opened);
        QPushButton* open = Control<QPushButton>("btnOutputOpen");
        QCOMPARE(open->text(), QString("打开"));
        QCOMPARE(open->toolTip(), QString("打开输出文件目录"));
        open->click();
        QCOMPARE(opened, QStringList{HubFolder()});

        // The hub still holds a valid folder at this point, so the message shows that the button
        // goes by the text in the box.
        OutputBox()->setText("/no/such/folder");  // typed, not yet taken
        TMessageBoxAnswer message(QMessageBox::Ok);
        open->click();
        QVERIFY(message.Seen());
        QCOMPARE(message.Text(), QString("路径不存在或发生错误!"));
        QCOMPARE(opened.size(), 1);
    }

    // With nothing to show folders (the offscreen platform opens nothing), the button tells
    // where the files are instead of doing nothing.
    void WithoutAFileManagerOpenTellsTheFolder() {
        // No TUrlRecorder is set up here, so the request reaches the platform itself and fails.
        TMessageBoxAnswer message(QMessageBox::Ok);
        Control<QPushButton>("btnOutputOpen")->click();
        QTRY_VERIFY(message.Seen());
        QCOMPARE(message.Text(), "没有能打开文件夹的程序, 输出文件在: " + HubFolder());
    }

    void TheLogBoxTakesTheHubsLines() {
        auto* log = Control<QPlainTextEdit>("mmoLog");
        QVERIFY(log->isReadOnly());
        QCOMPARE(log->toPlainText(), QString("系统操作日志\nbefore the panel"));
        hub_->LogLine("");
        hub_->LogLine("***line");
        QCOMPARE(log->toPlainText(), QString("系统操作日志\nbefore the panel\n\n***line"));
        // One line high: the line in view is the newest that is not blank.
        QScrollBar* lines = log->verticalScrollBar();
        // The scroll bar counts lines from 0. With four lines the value is 3, the "***line" one; a
        // blank fifth line leaves it at 3, now two less than the count.
        QCOMPARE(lines->value(), log->document()->lineCount() - 1);
        hub_->LogLine("");
        QCOMPARE(lines->value(), log->document()->lineCount() - 2);
        hub_->SetLogText("new");
        QCOMPARE(log->toPlainText(), QString("new"));
        // Gone with the panel: nothing is sent to it any more.
        panel_.reset();
        // The hub outlives the panel, so a link still leading to the deleted log box would be
        // followed by this call.
        hub_->LogLine("kept for the next box");
    }

    // The box shows the program's newest line; the libraries' lines go to the whole log alone.
    void LibraryLinesStayOutOfTheBoxButNotOutOfTheLog() {
        auto* log = Control<QPlainTextEdit>("mmoLog");
        hub_->LogLine("#7.3: ***the program's");
        hub_->LogLibraryLine("#9.7: [h264] debug chatter");
        hub_->LogLibraryLine("#9.4: [matroska] a warning");
        QVERIFY(log->toPlainText().endsWith("#7.3: ***the program's"));
        QVERIFY(!log->toPlainText().contains("chatter"));
        const TLogHistory& history = panel_->History();
        QCOMPARE(history.Entries().size(), size_t(4));  // "before the panel" first
        QCOMPARE(history.Entries()[2].Level, 7);
        QVERIFY(history.Entries()[2].Library);
        QVERIFY(!history.Entries()[1].Library);
    }

    // The log window: every line down to the level chosen, the libraries' lines on request,
    // new lines as they come, and a copy of what it shows.
    void TheLogWindowShowsLevelsAndCopies() {
        hub_->LogLine("#1.3: an error");
        hub_->LogLibraryLine("#2.4: [mp4] a library warning");
        hub_->LogLibraryLine("#2.7: [h264] debug");
        TLogForm window(nullptr, panel_->History());
        auto* text = window.findChild<QPlainTextEdit*>("mmoWholeLog");
        auto* level = window.findChild<QComboBox*>("cbbLogLevel");
        auto* library = window.findChild<QCheckBox*>("chkLibraryLines");
        QCOMPARE(window.windowTitle(), "操作日志");
        QCOMPARE(text->toPlainText(), QString("before the panel\n#1.3: an error\n"
                                              "#2.4: [mp4] a library warning\n#2.7: [h264] debug"));
        const struct {
            const char* Level;
            bool Library;
            QString Shown;
        } cases[] = {
            {"错误", true, "#1.3: an error"},
            {"警告", true, "#1.3: an error\n#2.4: [mp4] a library warning"},
            {"信息", true, "before the panel\n#1.3: an error\n#2.4: [mp4] a library warning"},
            {"调试", false, "before the panel\n#1.3: an error"},
        };
        for (const auto& c : cases) {
            level->setCurrentText(c.Level);
            library->setChecked(c.Library);
            QCOMPARE(text->toPlainText(), c.Shown);
        }
        hub_->LogLine("#1.5: later");
        hub_->LogLibraryLine("#2.5: [mp4] later");
        QCOMPARE(text->toPlainText(), QString("before the panel\n#1.3: an error\n#1.5: later"));
        window.findChild<QPushButton*>("btnCopyLog")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text->toPlainText());
    }
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CtrlPanelTest)
#include "CtrlPanelTest.moc"
