#include "shell/panel/FRMToolBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/actions/MainActions.h"
#include "shell/actions/MainMenus.h"
#include "shell/kit/ShellContext.h"

namespace {

constexpr int kHeight = 60, kButtonWidth = 50, kButtonHeight = 49, kImageSize = 43;
constexpr int kArrowWidth = 13;  // the skin's drop-down part
constexpr int kInfoWidth = 600, kLeadingGap = 12;

QToolButton* Button(QWidget* parent, const char* name, QAction* action, QMenu* dropDown) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setIconSize(QSize(kImageSize, kImageSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    if (dropDown) {
        // The arrow part comes on top of the picture part's width.
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setFixedSize(kButtonWidth + kArrowWidth, kButtonHeight);
    } else {
        button->setFixedSize(kButtonWidth, kButtonHeight);
    }
    return button;
}

QFrame* Divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName("tbDivider");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(kButtonHeight - 8);
    return line;
}

QWidget* InfoPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName("spnlInfo");
    panel->setFixedWidth(kInfoWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 8, 4, 8);
    layout->setSpacing(4);
    auto* thanks = new QLabel(
        QCoreApplication::translate("Window", "非常感谢您使用Brevolt系列视频转换软件!"), panel);
    thanks->setObjectName("lblThanks");
    auto* tip =
        new QLabel(QCoreApplication::translate(
                       "Window", "小提示：按住[Ctrl]或[Shift]可同时选中多个文件进行批量设置和转换"),
                   panel);
    tip->setObjectName("lblTip");
    layout->addWidget(thanks);
    layout->addWidget(tip);
    return panel;
}

}  // namespace

TToolBarFrm::TToolBarFrm(QWidget* parent, TShellContext& context) : QFrame(parent) {
    setObjectName("ToolBarFrm");
    setFixedHeight(kHeight);
    TMainActions& a = context.Actions;
    const TDropDownMenus menus = BuildDropDownMenus(this, a);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(kLeadingGap);
    layout->addWidget(Button(this, "tbtnAddFile", a.actAddFile, menus.AddFiles));
    layout->addWidget(Button(this, "tbtnRmvFile", a.actRmvItem, menus.RemoveFiles));
    layout->addWidget(Divider(this));
    layout->addWidget(Button(this, "tbtnClip", a.actClip, nullptr));
    layout->addWidget(Divider(this));
    layout->addWidget(Button(this, "tbtnConvert", a.actConvert, nullptr));
    layout->addWidget(Button(this, "tbtnPause", a.actCvtPause, nullptr));
    layout->addWidget(Button(this, "tbtnStop", a.actCvtStop, nullptr));
    layout->addWidget(InfoPanel(this));
    layout->addStretch(1);
}
