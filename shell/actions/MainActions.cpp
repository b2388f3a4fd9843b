#include "shell/actions/MainActions.h"

#include <QCoreApplication>

namespace {
constexpr char kImageProperty[] = "imageIndex";
}

TMainActions::TMainActions(QObject* owner)
    : QObject(owner), images_(ResourceFolder(), "Actions", kImageCount) {
    actAddFile = Make("actAddFile", QCoreApplication::translate("Window", "添加文件(s)"), 1, true);
    actAddDic = Make("actAddDic", "", -1, true);
    actRmvItem = Make("actRmvItem", QCoreApplication::translate("Window", "移除所选项"), 7, false);
    actClearAll = Make("actClearAll", "", -1, false);
    actItemProperty = Make("actItemProperty", "", -1, false);
    actSelectAll = Make("actSelectAll", "", -1, true);
    actUnSelect = Make("actUnSelect", "", -1, true);
    actConvert =
        Make("actConvert", QCoreApplication::translate("Window", "开始转换所选项"), 8, false);
    actCvtPause = Make("actCvtPause", QCoreApplication::translate("Window", "暂停转换"), 6, false);
    actCvtStop = Make("actCvtStop", QCoreApplication::translate("Window", "停止转换"), 0, false);
    actClip = Make("actClip", QCoreApplication::translate("Window", "编辑影片效果"), 4, false);
    actEffect = Make("actEffect", QCoreApplication::translate("Window", "影片效果"), 4, false);
    actEffect->setVisible(false);
    actPopupCvtWnd = Make("actPopupCvtWnd", "", 9, true);
    actHelpOnline = Make("actHelpOnline", "", -1, true);
    actContactUs = Make("actContactUs", "", -1, true);
    actAboutUs = Make("actAboutUs", "", -1, true);
    actExit = Make("actExit", "", -1, true);
    actPreviewPlay = Make("actPreviewPlay", "", -1, true);
    actShowLog = Make("actShowLog", "", -1, true);
    actTracks =
        Make("actTracks", QCoreApplication::translate("Window", "选择音轨和字幕"), -1, false);

    actAddFile->setShortcut(QKeySequence::Open);
    actAddDic->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    actRmvItem->setShortcut(QKeySequence::Delete);
    actSelectAll->setShortcut(QKeySequence::SelectAll);
    actUnSelect->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    actConvert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    actCvtPause->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPreviewPlay->setShortcut(QKeySequence(Qt::Key_Space));
    actShowLog->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    actTracks->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    actHelpOnline->setShortcut(QKeySequence::HelpContents);
    actExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

std::vector<QAction*> TMainActions::All() const {
    return {actAddFile,   actAddDic,   actRmvItem,     actClearAll,   actItemProperty,
            actSelectAll, actUnSelect, actConvert,     actCvtPause,   actCvtStop,
            actClip,      actEffect,   actPopupCvtWnd, actHelpOnline, actContactUs,
            actAboutUs,   actExit,     actPreviewPlay, actShowLog,    actTracks};
}

int TMainActions::ImageIndex(const QAction* action) const {
    return action->property(kImageProperty).toInt();
}

void TMainActions::SetImage(QAction* action, int index) {
    action->setProperty(kImageProperty, index);
    action->setIcon(images_.Icon(index));
}

QAction* TMainActions::Make(const char* name, const QString& hint, int image, bool enabled) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setEnabled(enabled);
    SetImage(action, image);
    return action;
}
