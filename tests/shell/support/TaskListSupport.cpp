#include "TaskListSupport.h"

#include <QRect>
#include <QTest>
#include <QtGlobal>
#include <filesystem>

#include "shell/tasks/FRMVideoList.h"
#include "shell/window/MainApp.h"

TTestShell::TTestShell(const std::string& startFolder)
    : Hub(startFolder, [](const std::string& error) { qFatal("%s", error.c_str()); }) {
    OutputFolder = TestFolder() + "out";
    std::filesystem::create_directories(OutputFolder);
    Hub.SetOutputFolder(OutputFolder);
    Hub.SetLogSink({[this](const std::string& line) { Log.push_back(line); },
                    [this](const std::string& text) { Log = {text}; },
                    {}});
}

bool TTestShell::Logged(const std::string& part) const {
    for (const std::string& line : Log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TVideoListFrm* ShowMainWindow(TMainApp& window, const std::string& outputFolder) {
    // Deletes everything already in the folder; pass only one the test may lose.
    std::filesystem::remove_all(outputFolder);
    std::filesystem::create_directories(outputFolder);
    window.Context().Hub.SetOutputFolder(outputFolder);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
    return window.findChild<TVideoListFrm*>();
}

TWindowOnScreen::TWindowOnScreen(const std::string& startFolder, TMainViewFactory& views,
                                 const std::string& outputName)
    : Window(startFolder, views, Dialogs),
      Outputs(TestFolder() + outputName),
      List(ShowMainWindow(Window, Outputs)) {}

bool FillTaskList(TVideoListFrm& list, const std::vector<std::string>& names, double seconds) {
    std::vector<std::string> paths;
    // Hands the names over last to first: a, b, c reaches AddFiles as c, b, a.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        paths.push_back(MediaFile(*it, seconds));
    list.AddFiles(paths);
    // Adding can go on after AddFiles returns. False means the wait timed out or the row count
    // differs from the names given.
    return QTest::qWaitFor([&list] { return !list.Adding(); }) &&
           list.Rows().size() == names.size();
}

const TProfile* FindProfile(const TPfDataAdapter& hub, const std::string& uniqueId) {
    return FindProfile(hub.Catalog(), uniqueId);
}

std::string MediaFile(const std::string& name, double seconds, int width, int height) {
    TTestMediaSpec spec = ClipSpec(width, height, seconds);
    std::string error;
    const std::string path = GeneratedFile(name, spec, error);
    if (path.empty()) qFatal("cannot make %s: %s", name.c_str(), error.c_str());
    return path;
}

int BrightPixels(const TBitmap& picture, QRectF band) {
    // The band is in shares of the picture: (0, 0.5, 1, 0.5) on 320x180 covers columns 0 to 319
    // and rows 90 to 179. It must lie within 0 to 1, as the loops do not clip.
    const QRect area(int(band.x() * picture.Width), int(band.y() * picture.Height),
                     int(band.width() * picture.Width), int(band.height() * picture.Height));
    int bright = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // Steps three bytes a pixel, so the picture must be 24-bit.
            const uint8_t* p = picture.ScanLine(y) + x * 3;
            bright += p[0] > 180 && p[1] > 180 && p[2] > 180;
        }
    return bright;
}
