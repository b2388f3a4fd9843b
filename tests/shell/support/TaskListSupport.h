#pragma once
// What the task list's tests share: a shell context on the shipped catalog with the log box's
// lines kept, and generated Matroska files.

#include <QRectF>
#include <memory>
#include <string>
#include <vector>

#include "FrameBitmap.h"
#include "PfDataAdapter.h"
#include "ShellFakes.h"
#include "TestMediaFiles.h"
#include "shell/actions/MainActions.h"
#include "shell/bridges/QtDispatcher.h"
#include "shell/kit/ShellContext.h"
#include "shell/window/MainApp.h"

// The hub, actions and dialogs of a main window, without the window; converted files go to a
// folder of the test.
struct TTestShell {
    explicit TTestShell(const std::string& startFolder);
    TQtDispatcher Dispatcher;
    TPfDataAdapter Hub;
    TMainActions Actions{nullptr};
    TFakeDialogs Dialogs;
    TShellContext Context{Hub, Actions, Dialogs, {}, {}};
    std::vector<std::string> Log;
    std::string OutputFolder;

    bool Logged(const std::string& part) const;
};

class TVideoListFrm;

// The main window shown on the screen, its converted files going to `outputFolder` (made
// afresh); its task list, or nullptr when the window did not come up.
TVideoListFrm* ShowMainWindow(TMainApp& window, const std::string& outputFolder);

// The real main window with `views` on the screen, in the test's home folder, on the catalog
// below startFolder, its converted files going to `outputName` below the test folder.
struct TWindowOnScreen {
    TWindowOnScreen(const std::string& startFolder, TMainViewFactory& views,
                    const std::string& outputName);
    QString Home = UseTestHome();
    QString DataHome = UseFreshDataHome();
    TQtDispatcher Dispatcher;
    TFakeDialogs Dialogs;
    TMainApp Window;
    std::string Outputs;
    TVideoListFrm* List;  // nullptr when the window did not come up
};

// Adds generated files of `seconds` each to the list so that they stand in the given order
// from the top, and waits until they are listed; false when they were not.
bool FillTaskList(TVideoListFrm& list, const std::vector<std::string>& names, double seconds);

// A profile of the catalog by its id; nullptr when there is none.
const TProfile* FindProfile(const TPfDataAdapter& hub, const std::string& uniqueId);

// A generated Matroska file in the test folder; stops the test program when it cannot be made.
std::string MediaFile(const std::string& name, double seconds, int width = 320, int height = 180);

// Pixels bright in all three colours in a band of a 24-bit picture, given as shares of its size.
int BrightPixels(const TBitmap& picture, QRectF band);
