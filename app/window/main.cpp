// The desktop window: splash, main window with its hub, skin, then the event loop.

#include <QEventLoop>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <exception>
#include <memory>

#include "AppFolders.h"
#include "FFLog.h"
#include "PfDataAdapter.h"
#include "StartupTiming.h"
#include "TemporaryOutput.h"
#include "TextFormat.h"
#include "UiLanguage.h"
#include "WindowArguments.h"
#include "WindowViews.h"
#include "shell/bridges/ExitStop.h"
#include "shell/bridges/GuardedApplication.h"
#include "shell/bridges/QtDispatcher.h"
#include "shell/bridges/StopSignals.h"
#include "shell/kit/ImageList.h"
#include "shell/kit/ShellContext.h"
#include "shell/kit/ShellDialogs.h"
#include "shell/kit/Skin.h"
#include "shell/kit/UiFonts.h"
#include "shell/kit/ViewPorts.h"
#include "shell/window/FMLoad.h"
#include "shell/window/MainApp.h"
#include "shell/window/MainCommands.h"

namespace {

constexpr int kSplashMilliseconds = 1000, kFadeMilliseconds = 1000;

// Keeps the splash painted while it stays up.
void Pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// What killed runs left under temporary names in the output folder goes, and the log says so;
// so does the standard error, which a session's log keeps when the log box is gone.
void RemoveLeftovers(const std::string& folder, const void* sender) {
    for (const std::string& path : RemoveStaleTemporaryOutputs(folder)) {
        const std::string line =
            FormatText("Removed the unfinished output of an earlier run: %s", path.c_str());
        GetLogger().Log(sender, llWarning, line);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Everything of the window lives here, so that leaving it, by the end of the loop or by a
// fault, closes the window and stops the conversions.
int RunWindow(QApplication& application) {
    // The texts are written in Chinese; any other language reads the English translation.
    QTranslator english, qtChinese;
    if (!ChineseLanguage() &&
        english.load(QString::fromStdString(DataFolder()) + "translations/mkvconverter_en.qm"))
        application.installTranslator(&english);
    // Qt's own texts (dialog buttons such as Yes and No) follow the window's language.
    if (ChineseLanguage() &&
        qtChinese.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtChinese);
    InstallUiFonts(application);
    // The launcher entry's name ties the window to its entry and icon on the desktop.
    QGuiApplication::setDesktopFileName("com.brevolt.MkvConverter");
    application.setWindowIcon(
        QIcon::fromTheme("com.brevolt.MkvConverter", QIcon(ResourceFolder() + "app.png")));
    TQtDispatcher dispatcher;

    auto splash = std::make_unique<TLoadFm>(QPixmap(ResourceFolder() + "splash.png"));
    splash->ShowNow();

    TWindowViews views;
    TSystemDialogs dialogs;
    TMainApp window(DataFolder(), views, dialogs);
    window.Commands().MediaInfoWindow();
    ActivateSkin(application, QString::fromStdString(DataFolder()) + "Skin/", kSkinName);
    Pause(kSplashMilliseconds);
    splash->FadeOut(kFadeMilliseconds);
    splash.reset();
    window.Commands().ProfileChooser();

    ReportFirstPaint(window);
    const TExitStop exitStop(dispatcher, [&window] {
        TTaskListPort* list = window.Context().Ports.TaskList;
        if (list && list->Converting()) list->StopConversion();
    });
    window.show();
    RemoveLeftovers(window.Context().Hub.OutputFolder(), &window);
    // Files named on the command line ("open with" of a file manager) are added at once.
    if (TTaskListPort* list = window.Context().Ports.TaskList)
        list->AddFiles(CommandLineFiles(application.arguments()));
    return application.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the application exists, so that no display is needed for them.
    if (const auto status = AnswerInformationRequest(argc, argv)) return *status;
    if (const auto status = RefuseWithoutDisplay()) return *status;
    TGuardedApplication application(argc, argv);
    const TStopSignals stopSignals;
    try {
        return RunWindow(application);
    } catch (const std::exception& error) {
        application.EndWithFault(QString::fromUtf8(error.what()));
    } catch (...) {
        application.EndWithFault(QString());
    }
    return 1;
}
