// The panels in the real main window on an X server: the profile chooser opened above the
// control panel, and the detailed panel shown beside the quick panel for a current item;
// screenshots of both in the test artifacts.
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "FMFloatConvert.h"
#include "FMItmDetail.h"
#include "FMMain.h"
#include "FRMAllParams.h"
#include "FRMQuickParams.h"
#include "MainActions.h"
#include "PanelFixture.h"
#include "QtDispatcher.h"

namespace {

class TPanelViews : public TMainViewFactory {
  public:
    explicit TPanelViews(TTaskListPort& list) : list_(list) {}
    QWidget* CreateTaskList(QWidget* parent, TShellContext& context) override {
        context.Ports.TaskList = &list_;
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
        auto* window = new TItmDetailFM(owner);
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
    TTaskListPort& list_;
};

QString Artifact(const QString& name) {
    QDir().mkpath(TEST_ARTIFACTS_DIR);
    return QString(TEST_ARTIFACTS_DIR) + "/" + name;
}

}  // namespace

class PanelsWindowRun : public QObject {
    Q_OBJECT
  private slots:
    void ChooserAboveTheControlPanelAndTheDetailedPanelBesideTheQuickOne() {
        TQtDispatcher dispatcher;
        TPanelFixture fixture;
        TPanelViews views(fixture.TaskList);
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

        // A profile chosen for the current item; the detailed panel shown.
        QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {},
                          profiles->visualItemRect(profiles->item(1)).center());
        QTRY_VERIFY(!chooser->isVisible());
        const TProfile* profile = context.Hub.CurrentProfile();
        QVERIFY(profile);
        std::unique_ptr<TMediaInfo> item = fixture.ItemWith(profile);
        context.Hub.SetCurrentItem(item.get());
        context.Hub.SetCurrentProfile(profile);
        window.findChild<QToolButton*>("btnAllParams")->click();
        QTRY_VERIFY(window.PanelParams()->isVisible());
        QCOMPARE(window.width(), 980 + 227);
        QTRY_COMPARE(window.PanelLeft()->width(), 980 - 236 - 3);
        QTest::qWait(300);
        QVERIFY(
            QGuiApplication::primaryScreen()->grabWindow(0).save(Artifact("detailed-panel.png")));
        window.findChild<QToolButton*>("btnAllParams")->click();
        QTRY_COMPARE(window.width(), 980);
        context.Hub.SetCurrentItem(nullptr);
    }
};

QTEST_MAIN(PanelsWindowRun)
#include "PanelsWindowRun.moc"
