// The profile chooser: categories on showing, the hover rules and their memory, the scroll
// buttons and their timers, a click choosing the profile, and how entries are drawn.
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "CatalogText.h"
#include "PanelFixture.h"
#include "Profile.h"
#include "ProfileEntryImage.h"
#include "editing/chooser/ChooserDrawing.h"
#include "editing/chooser/FMFloatConvert.h"

class ChooserTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TPanelFixture> fixture_;
    TFloatConvertForm* chooser_ = nullptr;

    QListWidget* List(const char* name) { return chooser_->findChild<QListWidget*>(name); }
    QPushButton* Button(const char* name) { return chooser_->findChild<QPushButton*>(name); }
    // Moves the mouse over an entry of the list, as pointing at it does.
    void PointAt(const char* listName, int row) {
        QListWidget* list = List(listName);
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        QMouseEvent move(QEvent::MouseMove, centre, list->viewport()->mapToGlobal(centre),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    }
    void Hover(QWidget* widget, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    }

  private slots:
    void init() {
        fixture_ = std::make_unique<TPanelFixture>();
        chooser_ = new TFloatConvertForm(&fixture_->Owner, *fixture_->Hub);
        chooser_->show();
        QVERIFY(QTest::qWaitForWindowExposed(chooser_));
    }
    void cleanup() {
        delete chooser_;
        fixture_.reset();
    }

    void ShowingListsTheCategoriesAndKeepsTheProfilePane() {
        QCOMPARE(chooser_->size(), QSize(492, 409));
        QListWidget* categories = List("lstCatelog");
        QCOMPARE(categories->count(), 3);
        QCOMPARE(categories->item(0)->text(), "main,0,常用视频");
        PointAt("lstCatelog", 2);
        QCOMPARE(List("lstProfiles")->count(), 8);
        chooser_->hide();
        chooser_->show();
        QCOMPARE(categories->count(), 3);
        QCOMPARE(List("lstProfiles")->count(), 8);
        QCOMPARE(List("lstProfiles")->item(7)->text(), "Profile7");
    }

    void NineProfilesEnableTheScrollButtonsEightDisableThem() {
        PointAt("lstCatelog", 1);
        QCOMPARE(List("lstProfiles")->count(), 9);
        QVERIFY(Button("btnScrollUP")->isEnabled());
        QVERIFY(Button("btnScrollDown")->isEnabled());
        PointAt("lstCatelog", 2);
        QVERIFY(!Button("btnScrollUP")->isEnabled());
        QVERIFY(!Button("btnScrollDown")->isEnabled());
        chooser_->ShowCategory("Nine");  // letter case counts: no such category
        QCOMPARE(List("lstProfiles")->count(), 0);
    }

    // The chooser remembers the profile pointed at, not its place in the list.
    void ThePointedProfileIsRememberedByItselfNotByItsPlace() {
        QListWidget* profiles = List("lstProfiles");
        PointAt("lstCatelog", 0);  // "full", "sound"
        PointAt("lstProfiles", 1);
        QCOMPARE(profiles->currentRow(), 1);
        PointAt("lstProfiles", 0);
        // The same category again does not refill the pane: the selection stays.
        PointAt("lstCatelog", 0);
        QCOMPARE(profiles->currentRow(), 0);
        // "full" is not listed under "nine", whose Profile0 is another profile: nothing is
        // highlighted, and pointing at the same place takes that other profile.
        PointAt("lstCatelog", 1);
        QCOMPARE(profiles->currentRow(), -1);
        PointAt("lstProfiles", 0);
        QCOMPARE(profiles->currentRow(), 0);
        PointAt("lstProfiles", 1);
        QCOMPARE(profiles->currentRow(), 1);
        // "plain" is listed under "eight" too: it comes up highlighted there, where it is
        // first listed.
        PointAt("lstCatelog", 2);
        QCOMPARE(profiles->currentRow(), 0);
        // Under "main" the place pointed at last holds "sound", which is not "plain".
        PointAt("lstCatelog", 0);
        QCOMPARE(profiles->currentRow(), -1);
        chooser_->hide();
        chooser_->show();
        PointAt("lstCatelog", 1);
        QCOMPARE(profiles->currentRow(), 0);
    }

    void TheScrollTimersWalkWhileTheMouseRestsOnAButton() {
        PointAt("lstCatelog", 1);
        QListWidget* profiles = List("lstProfiles");
        QCOMPARE(profiles->currentRow(), -1);
        std::vector<int> walked;
        connect(profiles, &QListWidget::currentRowChanged, this,
                [&](int row) { walked.push_back(row); });
        Hover(Button("btnScrollDown"), QEvent::Enter);
        auto* down = chooser_->findChild<QTimer*>("tmrSrollDown");
        QVERIFY(down->isActive());
        QCOMPARE(down->interval(), 100);
        QTRY_COMPARE_WITH_TIMEOUT(profiles->currentRow(), 8, 20000);
        // With nothing selected the walk starts at the first entry, one step per tick.
        QCOMPARE(walked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        Hover(Button("btnScrollDown"), QEvent::Leave);
        QVERIFY(!down->isActive());
        Hover(Button("btnScrollUP"), QEvent::Enter);
        QTRY_COMPARE_WITH_TIMEOUT(profiles->currentRow(), 0, 20000);
        Hover(Button("btnScrollUP"), QEvent::Leave);
        QVERIFY(!chooser_->findChild<QTimer*>("tmrScrollUP")->isActive());
        QCOMPARE(walked.size(), 17u);
    }

    void AClickChoosesTheSelectedProfileAndHides() {
        std::vector<const TProfile*> told;
        fixture_->Hub->RegisterProfileSlot(TProfileSlot::TaskList,
                                           [&](const TProfile* p) { told.push_back(p); });
        PointAt("lstCatelog", 0);
        QListWidget* profiles = List("lstProfiles");
        PointAt("lstProfiles", 1);
        QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {},
                          profiles->visualItemRect(profiles->item(1)).center());
        QCOMPARE(fixture_->Hub->CurrentProfile(), fixture_->Profile("main", 1));
        QCOMPARE(told.size(), 1u);
        QVERIFY(!chooser_->isVisible());
    }

    void ADescriptionWiderThan450PixelsIsCutTo48Units() {
        QFont font("宋体");
        font.setPixelSize(13);
        const QFontMetrics metrics(font);
        QString fits;
        while (metrics.horizontalAdvance(fits + "a") <= 450) fits += "a";
        QCOMPARE(DescriptionLine(fits, metrics), fits);
        const QString wider = fits + "a";
        QCOMPARE(DescriptionLine(wider, metrics), QString(48, 'a') + "..");
        const QString chinese = QString("高清视频").repeated(20);
        QCOMPARE(DescriptionLine(chinese, metrics), QString("高清视频").repeated(6) + "..");
        // Cut where a word ends: a Latin word is never split, no blank or comma before "..".
        const struct {
            QString Description, Shown;
        } cases[] = {
            {"Plays on most phones, tablets and computers, with stereo sound and subtitles kept",
             "Plays on most phones, tablets and computers.."},
            {"适合在iPhone上播放" + QString("高清视频").repeated(20),
             "适合在iPhone上播放" + QString("高清视频").repeated(3) + "高清视.."},
            {"适合在苹果手机和平板电脑上播放的高清视频格式iPhone和iPad" +
                 QString("a").repeated(200),
             "适合在苹果手机和平板电脑上播放的高清视频格式.."},
        };
        for (const auto& c : cases) QCOMPARE(DescriptionLine(c.Description, metrics), c.Shown);
    }

    // The whole description is the entry's tip, whatever the line shows.
    void EveryProfileEntryTipsItsWholeDescription() {
        chooser_->show();
        PointAt("lstCatelog", 0);
        auto* profiles = chooser_->findChild<QListWidget*>("lstProfiles");
        QVERIFY(profiles->count() > 0);
        const auto* profile =
            static_cast<const TProfile*>(profiles->item(0)->data(kProfileRole).value<void*>());
        QCOMPARE(profiles->item(0)->toolTip(),
                 QString::fromStdString(ShownName(*profile) + "\n" + ShownDescription(*profile)));
    }

    void ACategoryIconThatIsNoNumberLeavesItsPlaceEmpty() {
        // Draws one entry of each kind and looks at the icon's place.
        auto draw = [](const QString& entry) {
            TImageList icons(ResourceFolder(), "Categories", 9);
            QListWidget list;
            list.addItem(entry);
            TCategoryDelegate delegate(nullptr, icons);
            QImage image(153, 34, QImage::Format_RGB32);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            delegate.paint(&painter, option, list.model()->index(0, 0));
            // Left of where the view name starts when there is no icon.
            return image.copy(4, 5, 10, 24);
        };
        QImage blank(10, 24, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(draw("eight,x,八个"), blank);
        QCOMPARE(draw("big,9,大"), blank);
        QVERIFY(draw("main,0,常用视频") != blank);
    }

    void AMissingPictureStartsTheProfileTextAtTen() {
        const TProfile* profile = fixture_->Profile("main", 0);
        auto draw = [profile](const QPixmap& picture) {
            return ProfileEntryImage(*profile, picture);
        };
        auto inked = [](const QImage& image, int left, int right) {
            for (int x = left; x < right; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
            return false;
        };
        QPixmap picture(48, 48);
        picture.fill(Qt::darkBlue);
        const QImage withPicture = draw(picture), without = draw(QPixmap());
        QVERIFY(inked(withPicture, 4, 10));
        QVERIFY(!inked(without, 0, 8));  // glyph edges may shade pixel 9
        QVERIFY(inked(without, 10, 60));
        QVERIFY(!inked(withPicture, 41, 44));  // its text starts after the picture
    }
};

QTEST_MAIN(ChooserTest)
#include "ChooserTest.moc"
