#include "shell/actions/MainMenus.h"

#include <QCoreApplication>

#include "shell/actions/MainActions.h"

namespace {

enum class TEntry { FollowsAction, Hidden };

// An entry with its own caption that runs `action` and mirrors its states. It shows the
// action's shortcut, which the action itself keeps, so that the key works with the menu shut.
QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, QAction* action,
                  const QString& hint, TEntry kind = TEntry::FollowsAction) {
    const QString keys = action->shortcut().toString(QKeySequence::NativeText);
    QAction* entry = menu->addAction(keys.isEmpty() ? caption : caption + '\t' + keys);
    entry->setObjectName(name);
    entry->setToolTip(hint);
    entry->setStatusTip(hint);
    entry->setIcon(action->icon());
    auto follow = [entry, action, kind] {
        entry->setEnabled(action->isEnabled());
        entry->setVisible(kind == TEntry::FollowsAction && action->isVisible());
        entry->setIcon(action->icon());
    };
    follow();
    QObject::connect(action, &QAction::changed, entry, follow);
    QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
    return entry;
}

QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, QAction* action) {
    return AddEntry(menu, name, caption, action, action->toolTip());
}

QMenu* AddMenu(QMenuBar& bar, const char* name, const QString& caption) {
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

}  // namespace

void BuildMainMenu(QMenuBar& bar, TMainActions& a) {
    QMenu* file = AddMenu(bar, "mnFile", QCoreApplication::translate("Window", "   文件(&F)   "));
    AddEntry(file, "mnItemAddFile", QCoreApplication::translate("Window", "添加文件..."),
             a.actAddFile);
    AddEntry(file, "mnItemAddDic", QCoreApplication::translate("Window", "添加文件目录..."),
             a.actAddDic);
    file->addSeparator();
    // Hidden whatever its action's state: the rows open the window.
    AddEntry(file, "mnItemProperty", QCoreApplication::translate("Window", "属性"),
             a.actItemProperty, a.actItemProperty->toolTip(), TEntry::Hidden);
    file->addSeparator();
    AddEntry(file, "mnItemExit", QCoreApplication::translate("Window", "退出"), a.actExit);

    QMenu* edit = AddMenu(bar, "mnEdit", QCoreApplication::translate("Window", "   编辑(&E)   "));
    AddEntry(edit, "mnItemRmvItem", QCoreApplication::translate("Window", "移除所选项"),
             a.actRmvItem);
    AddEntry(edit, "mnItemClearAll", QCoreApplication::translate("Window", "清空列表"),
             a.actClearAll);
    edit->addSeparator();
    AddEntry(edit, "mnItemSelectAll", QCoreApplication::translate("Window", "选择所有项目"),
             a.actSelectAll);
    AddEntry(edit, "mnItemUnSelect", QCoreApplication::translate("Window", "取消全部选择"),
             a.actUnSelect);
    edit->addSeparator();
    AddEntry(edit, "mnItemClip", QCoreApplication::translate("Window", "媒体剪辑"), a.actClip);
    AddEntry(edit, "mnItemEffect", QCoreApplication::translate("Window", "编辑特效"), a.actEffect);
    AddEntry(edit, "mnItemTracks", QCoreApplication::translate("Window", "音轨与字幕..."),
             a.actTracks);
    AddEntry(edit, "mnItemPreviewPlay", QCoreApplication::translate("Window", "播放/暂停预览"),
             a.actPreviewPlay);

    QMenu* convert =
        AddMenu(bar, "mnConvert", QCoreApplication::translate("Window", "   转换(&C)   "));
    AddEntry(convert, "mnItemConvert", QCoreApplication::translate("Window", "开始转换所选项目"),
             a.actConvert);
    AddEntry(convert, "mnItemCvtPause", QCoreApplication::translate("Window", "暂停转换"),
             a.actCvtPause);
    AddEntry(convert, "mnItemCvtStop", QCoreApplication::translate("Window", "停止转换"),
             a.actCvtStop);

    QMenu* help = AddMenu(bar, "mnHelp", QCoreApplication::translate("Window", "   帮助(&H)   "));
    AddEntry(help, "mnItemHelpOnline", QCoreApplication::translate("Window", "在线帮助"),
             a.actHelpOnline);
    AddEntry(help, "mnItemShowLog", QCoreApplication::translate("Window", "操作日志..."),
             a.actShowLog);
    help->addSeparator();
    AddEntry(help, "mnItemContactUs", QCoreApplication::translate("Window", "客户反馈"),
             a.actContactUs);
    AddEntry(help, "mnItemAboutUs", QCoreApplication::translate("Window", "关于我们"),
             a.actAboutUs);
}

TDropDownMenus BuildDropDownMenus(QWidget* owner, TMainActions& a) {
    auto* addFiles = new QMenu(owner);
    addFiles->setObjectName("pmAddFiles");
    AddEntry(addFiles, "pmItemAddFile", QCoreApplication::translate("Window", "添加文件..."),
             a.actAddFile, QCoreApplication::translate("Window", "添加文件"));
    AddEntry(addFiles, "pmItemAddDic", QCoreApplication::translate("Window", "添加文件目录..."),
             a.actAddDic);
    auto* removeFiles = new QMenu(owner);
    removeFiles->setObjectName("pmRemoveFiles");
    AddEntry(removeFiles, "pmItemRmvItem", QCoreApplication::translate("Window", "移除"),
             a.actRmvItem);
    AddEntry(removeFiles, "pmItemClearAll", QCoreApplication::translate("Window", "清空列表"),
             a.actClearAll);
    return {addFiles, removeFiles};
}
