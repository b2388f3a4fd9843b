#pragma once
// What the main window shares with the views it hosts.

#include <QPoint>
#include <string>

class TPfDataAdapter;
class TMainActions;
class TShellDialogs;
class TTaskListPort;
class TQuickParamsPort;
class TAllParamsPort;
class TPreviewPort;
class TMediaInfoPort;

// Written by the rows and the control panel, read by the main window's actions.
struct TMainState {
    bool OpenedFromRow = false;  // the profile chooser was opened from a row
    QPoint ChooserPos;           // screen position for the chooser when opened from a row
    std::string DetailText;      // for the media information window
};

// Each view enters its port here when it is created; a view not yet there leaves nullptr.
struct TViewPorts {
    TTaskListPort* TaskList = nullptr;
    TQuickParamsPort* QuickParams = nullptr;
    TAllParamsPort* AllParams = nullptr;
    TPreviewPort* Preview = nullptr;
    TMediaInfoPort* MediaInfo = nullptr;
};

struct TShellContext {
    TPfDataAdapter& Hub;
    TMainActions& Actions;
    TShellDialogs& Dialogs;
    TMainState State;
    TViewPorts Ports;

    bool Converting() const;
};
