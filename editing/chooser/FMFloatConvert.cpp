#include "editing/chooser/FMFloatConvert.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "ItemList.h"
#include "PfDataAdapter.h"
#include "editing/chooser/ChooserDrawing.h"

namespace {

// The profile pane gets what the category pane and the 1-pixel margins leave: 492 - 2 - 153 = 337
// pixels.
constexpr int kWidth = 492, kHeight = 409, kCategoryPaneWidth = 153;
constexpr int kTitleHeight = 26, kButtonHeight = 24, kScrollInterval = 100;
// The list is 409 - 2 - 2 * 24 = 359 pixels high, which holds eight rows of 44 (352) but not nine
// (396). Changing the window, button or row height changes this number too.
constexpr int kFewestToScroll = 9;

QFont NamedFont(const char* family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QListWidget* OwnerDrawnList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFont(NamedFont("Microsoft Sans Serif", 12));
    // Without tracking, move events would arrive only while a button is held, and pointing alone
    // would select nothing.
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no scroll bar, a long profile list is moved by the buttons above and below it.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds because each delegate gives all its rows one height; a delegate with varying heights
    // would need this off.
    list->setUniformItemSizes(true);
    list->setStyleSheet("QListWidget { background: #ffffff; border: none; }");
    return list;
}

QVBoxLayout* Stack(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

TFloatConvertForm::TFloatConvertForm(QWidget* owner, TPfDataAdapter& hub)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      hub_(hub),
      icons_(ResourceFolder(), "Categories", 9) {
    setObjectName("FloatConvertForm");
    setFixedSize(kWidth, kHeight);
    // Set before the panes are built, because BuildProfilePane passes font() to the delegate that
    // measures the descriptions.
    setFont(NamedFont("宋体", 13));
    // The skin draws the window's edge; the panes sit inside it.
    setAttribute(Qt::WA_StyledBackground);
    BuildCategoryPane();
    BuildProfilePane();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(scrlbxCatelog);
    layout->addWidget(scrlbxProList, 1);
}

void TFloatConvertForm::BuildCategoryPane() {
    scrlbxCatelog = new QFrame(this);
    scrlbxCatelog->setObjectName("scrlbxCatelog");
    scrlbxCatelog->setFixedWidth(kCategoryPaneWidth);
    spnlCattitle = new QLabel(QCoreApplication::translate("Window", "转换分类"), scrlbxCatelog);
    spnlCattitle->setObjectName("spnlCattitle");
    spnlCattitle->setFixedHeight(kTitleHeight);
    spnlCattitle->setAlignment(Qt::AlignCenter);
    lstCatelog = OwnerDrawnList(scrlbxCatelog, "lstCatelog");
    // The delegate keeps a reference to icons_, not a copy, so the form's list of icons has to
    // stay in place while rows are painted.
    lstCatelog->setItemDelegate(new TCategoryDelegate(lstCatelog, icons_));
    // An item view gets its mouse events on the viewport, so a filter on the list itself would
    // miss them.
    lstCatelog->viewport()->installEventFilter(this);
    QVBoxLayout* layout = Stack(scrlbxCatelog);
    layout->addWidget(spnlCattitle);
    layout->addWidget(lstCatelog, 1);
}

void TFloatConvertForm::BuildProfilePane() {
    scrlbxProList = new QFrame(this);
    scrlbxProList->setObjectName("scrlbxProList");
    scrlbxProList->setFocusPolicy(Qt::StrongFocus);
    btnScrollUP = new QPushButton(QCoreApplication::translate("Window", "上一项"), scrlbxProList);
    btnScrollUP->setObjectName("btnScrollUP");
    btnScrollDown = new QPushButton(QCoreApplication::translate("Window", "下一项"), scrlbxProList);
    btnScrollDown->setObjectName("btnScrollDown");
    for (QPushButton* button : {btnScrollUP, btnScrollDown}) {
        button->setFixedHeight(kButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
    }
    const QPixmap picture(QString::fromStdString(hub_.StartFolder()) + "Resource/mp4.jpg");
    lstProfiles = OwnerDrawnList(scrlbxProList, "lstProfiles");
    lstProfiles->setItemDelegate(new TProfileDelegate(lstProfiles, picture, font()));
    lstProfiles->viewport()->installEventFilter(this);
    connect(lstProfiles, &QListWidget::itemClicked, this, [this] { lstProfilesClick(); });
    QVBoxLayout* layout = Stack(scrlbxProList);
    layout->addWidget(btnScrollUP);
    layout->addWidget(lstProfiles, 1);
    layout->addWidget(btnScrollDown);

    tmrScrollUP = new QTimer(this);
    tmrScrollUP->setObjectName("tmrScrollUP");
    tmrSrollDown = new QTimer(this);
    tmrSrollDown->setObjectName("tmrSrollDown");
    // A timer steps one row per tick, about ten rows a second, for as long as the pointer stays on
    // its button.
    for (QTimer* timer : {tmrScrollUP, tmrSrollDown}) timer->setInterval(kScrollInterval);
    connect(tmrScrollUP, &QTimer::timeout, this, [this] { tmrScrolUPTimer(); });
    connect(tmrSrollDown, &QTimer::timeout, this, [this] { tmrSrollDownTimer(); });
}

void TFloatConvertForm::showEvent(QShowEvent* event) {
    // Cleared first, or each showing would append the categories again. The profile list is not
    // touched and still shows the category last pointed at.
    lstCatelog->clear();
    for (const std::string& entry : hub_.Categories())
        lstCatelog->addItem(QString::fromStdString(entry));
    QWidget::showEvent(event);
}

void TFloatConvertForm::ShowCategory(const std::string& name) {
    lstProfiles->setUpdatesEnabled(false);
    lstProfiles->clear();
    int count = 0;
    if (const TPfDataAdapter::TProfileList* profiles = hub_.ProfilesOfCategory(name)) {
        for (const auto& profile : *profiles) {
            auto* entry = new QListWidgetItem("Profile" + QString::number(count++));
            entry->setData(kProfileRole, QVariant::fromValue<void*>(profile.get()));
            // The whole description, which the entry may show cut.
            entry->setToolTip(
                QString::fromStdString(ShownName(*profile) + "\n" + ShownDescription(*profile)));
            lstProfiles->addItem(entry);
        }
        // The profile last pointed at stays highlighted wherever it is listed again.
        lstProfiles->setCurrentRow(lastProfile_.PositionIn(*profiles));
    }
    lstProfiles->setUpdatesEnabled(true);
    btnScrollUP->setEnabled(count >= kFewestToScroll);
    btnScrollDown->setEnabled(count >= kFewestToScroll);
}

bool TFloatConvertForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == lstCatelog->viewport() &&
        (type == QEvent::MouseMove || type == QEvent::MouseButtonPress)) {
        lstCatelogMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (watched == lstProfiles->viewport() && type == QEvent::MouseMove) {
        lstProfilesMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (type == QEvent::Enter || type == QEvent::Leave) {
        // Enter and Leave also come from the two viewports, which have no timer and are passed
        // over.
        QTimer* timer = watched == btnScrollUP     ? tmrScrollUP
                        : watched == btnScrollDown ? tmrSrollDown
                                                   : nullptr;
        if (timer && type == QEvent::Enter) timer->start();
        if (timer && type == QEvent::Leave) timer->stop();
    }
    // The handlers above only observe: the event goes on to the list or button, which still does
    // its own selecting and clicking.
    return QWidget::eventFilter(watched, event);
}

void TFloatConvertForm::lstCatelogMouseMove(const QPoint& position) {
    QListWidgetItem* entry = lstCatelog->itemAt(position);
    // Moves within one entry stop here, so the profiles are not rebuilt at every pixel. Texts are
    // compared rather than items because showEvent replaces the items.
    if (!entry || entry->text() == lastCategoryEntry_) return;
    lstCatelog->setCurrentItem(entry);
    lastCategoryEntry_ = entry->text();
    const TStringList parts = SplitItemList(lastCategoryEntry_.toStdString());
    ShowCategory(parts.empty() ? std::string() : parts[0]);
}

void TFloatConvertForm::lstProfilesMouseMove(const QPoint& position) {
    QListWidgetItem* entry = lstProfiles->itemAt(position);
    if (entry && entry != lstProfiles->currentItem()) {
        // Only pointing updates the memory; rows passed by the scroll timers change the highlight
        // but not the remembered profile.
        if (const auto* profile =
                static_cast<const TProfile*>(entry->data(kProfileRole).value<void*>()))
            lastProfile_.Remember(*profile);
        lstProfiles->setCurrentItem(entry);
    }
    scrlbxProList->setFocus();
}

void TFloatConvertForm::lstProfilesClick() {
    const QListWidgetItem* entry = lstProfiles->currentItem();
    // Having a current row is not enough, it must be selected too; otherwise the hub's profile
    // stays as it was and the window stays open.
    if (!entry || !entry->isSelected()) return;
    hub_.SetCurrentProfile(static_cast<const TProfile*>(entry->data(kProfileRole).value<void*>()));
    hide();
}

void TFloatConvertForm::tmrScrolUPTimer() {
    // Stops at the first row instead of wrapping round. The list follows by itself, because an
    // item view scrolls its current row into sight.
    if (lstProfiles->count() > 0 && lstProfiles->currentRow() > 0)
        lstProfiles->setCurrentRow(lstProfiles->currentRow() - 1);
}

void TFloatConvertForm::tmrSrollDownTimer() {
    if (lstProfiles->count() > 0 && lstProfiles->currentRow() < lstProfiles->count() - 1)
        lstProfiles->setCurrentRow(lstProfiles->currentRow() + 1);
}
