#pragma once
// The main window's menu bar and the two drop-down menus of the tool bar. Entries carry their
// own captions and follow their action's enabled and visible states.

#include <QMenu>
#include <QMenuBar>

class TMainActions;

void BuildMainMenu(QMenuBar& bar, TMainActions& actions);

struct TDropDownMenus {
    QMenu* AddFiles;     // add files, add folder
    QMenu* RemoveFiles;  // remove, clear list
};
TDropDownMenus BuildDropDownMenus(QWidget* owner, TMainActions& actions);
