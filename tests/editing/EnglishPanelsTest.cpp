// The chooser and the quick parameter panel in English: the catalog's English names and
// descriptions where it gives them, its Chinese ones where it does not, and value entries in
// English that still write the catalog's values.
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "PanelFixture.h"
#include "ProfileEntryImage.h"
#include "editing/chooser/FMFloatConvert.h"
#include "editing/params/FRMQuickParams.h"

namespace {

// A profile with the given texts as its only (Chinese) ones.
TProfile Titled(const std::string& name, const std::string& description) {
    TProfile profile;
    profile.FullName = name;
    profile.Description = description;
    return profile;
}

}  // namespace

class EnglishPanelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TQuickParamsFixture> fixture_;

  private slots:
    void init() { fixture_ = std::make_unique<TQuickParamsFixture>(); }
    void cleanup() { fixture_.reset(); }

    void TheChooserShowsEnglishNamesAndChineseWhereThereAreNone() {
        TFloatConvertForm chooser(&fixture_->Owner, *fixture_->Hub);
        chooser.show();
        QListWidget* categories = chooser.findChild<QListWidget*>("lstCatelog");
        QCOMPARE(categories->count(), 3);
        QCOMPARE(categories->item(0)->text(), "main,0,\"Common Video\"");
        QCOMPARE(categories->item(1)->text(), "nine,1,九个");

        const QImage full = ProfileEntryImage(*fixture_->Profile("main", 0));
        QCOMPARE(full, ProfileEntryImage(Titled("All settings", "Two of each, in English")));
        QVERIFY(full != ProfileEntryImage(Titled("全部设置", "Two of each")));
        QCOMPARE(ProfileEntryImage(*fixture_->Profile("main", 1)),
                 ProfileEntryImage(Titled("只有声音", "Audio only")));
    }

    void TheQuickPanelShowsEnglishAndWritesTheCatalogsValues() {
        auto memo = [this] {
            return fixture_->QuickParams->findChild<QPlainTextEdit*>("mmoProDescrip")
                ->toPlainText();
        };
        TMediaInfo* item = fixture_->MakeCurrent("main", 0);
        QCOMPARE(memo(), "All settings\n-------------------------------\nTwo of each, in English");
        auto* sizes = fixture_->QuickParams->findChild<QComboBox*>("cbbFrmSize");
        QCOMPARE(sizes->count(), 3);
        QCOMPARE(sizes->itemText(2), "Source size");
        Choose(sizes, "Source size");
        QCOMPARE(item->OutFrameSize, "ignore_me");
        Choose(sizes, "320x240");
        QCOMPARE(item->OutFrameSize, "320x240");

        fixture_->MakeCurrent("main", 1);
        QCOMPARE(memo(), "只有声音\n-------------------------------\nAudio only");
    }
};

QTEST_MAIN(EnglishPanelsTest)
#include "EnglishPanelsTest.moc"
