// tasklist-benchmark: how fast the window's task list takes many files, and what it holds.
//
// usage: tasklist-benchmark generate N FOLDER   writes N 1920x1080 H.264 + AAC Matroska files
//        tasklist-benchmark copies N FOLDER     writes one small Matroska file and N copies of
//                                               it below FOLDER, 1000 to a subfolder
//        tasklist-benchmark measure FOLDER      adds every .mkv of FOLDER to the task list of
//                                               the main window and prints the figures
//        tasklist-benchmark measure-folder FOLDER   adds FOLDER itself, as 添加文件目录 does
// tools/tasklist-benchmark.sh and tools/folder-benchmark.sh run them, the measure in its own
// process under a real X server.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "shell/bridges/QtDispatcher.h"
#include "shell/kit/ShellContext.h"
#include "shell/kit/ShellDialogs.h"
#include "shell/tasks/FRMVideoList.h"
#include "shell/window/MainApp.h"

namespace fs = std::filesystem;

namespace {

int Generate(int files, const fs::path& folder) {
    if (!LoadBenchmarkLibraries()) return 1;
    fs::create_directories(folder);
    TTestMediaSpec spec;
    spec.Width = 1920;
    spec.Height = 1080;
    spec.Duration = 2;
    for (int i = 0; i < files; ++i) {
        spec.FrameRate = {25 + i % 6, 1};  // files that differ a little
        const fs::path path = folder / ("bench-" + std::to_string(i) + ".mkv");
        if (const std::string error = GenerateTestMedia(spec, path.string()); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

// A folder as users keep one: many small files in a few subfolders.
int Copies(int files, const fs::path& folder) {
    if (!LoadBenchmarkLibraries()) return 1;
    fs::create_directories(folder);
    TTestMediaSpec spec;
    spec.Width = 160;
    spec.Height = 90;
    spec.Duration = 1;
    const fs::path original = folder.parent_path() / (folder.filename().string() + "-original.mkv");
    if (const std::string error = GenerateTestMedia(spec, original.string()); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The copies only: the original is written beside the folder.
    for (int i = 0; i < files; ++i) {
        const fs::path sub = folder / ("part-" + std::to_string(i / 1000));
        fs::create_directories(sub);
        fs::copy_file(original, sub / ("clip-" + std::to_string(i) + ".mkv"),
                      fs::copy_options::overwrite_existing);
    }
    fs::remove(original);
    return 0;
}

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// The main window with the task list and empty places for the other views.
class TListViews : public TMainViewFactory {
  public:
    QWidget* CreateTaskList(QWidget* panelLeft, TShellContext& context) override {
        return new TVideoListFrm(panelLeft, context);
    }
    QWidget* CreateQuickParams(QWidget* p, TShellContext&) override { return new QWidget(p); }
    QWidget* CreatePlayControl(QWidget* p, TShellContext&) override { return new QWidget(p); }
    QWidget* CreateAllParams(QWidget* p, TShellContext&) override { return new QWidget(p); }
    QWidget* CreateMediaInfo(QWidget*, TShellContext&) override { return nullptr; }
    QWidget* CreateProfileChooser(QWidget*, TShellContext&) override { return nullptr; }
    std::unique_ptr<QDialog> CreateEffectsEditor(QWidget*, TShellContext&, int) override {
        return nullptr;
    }
};

class TNoDialogs : public TShellDialogs {
  public:
    QStringList OpenFiles(QWidget*, const QString&) override { return {}; }
    QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

// Adds `names` to the task list of the main window and prints the figures; `files` is how
// many files they hold.
int Measure(int argc, char** argv, const std::vector<std::string>& names, size_t files,
            const char* what) {
    QApplication application(argc, argv);
    TQtDispatcher dispatcher;
    TListViews views;
    TNoDialogs dialogs;
    TMainApp window(BENCHMARK_START_FOLDER, views, dialogs);
    window.show();
    auto* list = window.findChild<TVideoListFrm*>();
    const long baseline = StatusKilobytes("VmRSS:");

    // The longest the event loop went without turning: how long the window did not answer.
    QElapsedTimer clock, sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    qint64 firstRow = -1;
    clock.start();
    sinceTick.start();
    ticker.start();
    list->AddFiles(names);
    while (list->Adding() || firstRow < 0) {
        application.processEvents(QEventLoop::AllEvents, 50);
        if (firstRow < 0 && !list->Rows().empty()) firstRow = clock.elapsed();
    }
    application.processEvents();  // the last rows painted
    const qint64 allRows = clock.elapsed();
    ticker.stop();

    int thumbnails = 0;
    for (const TVideoItemFrm* row : list->Rows())
        thumbnails += !row->findChild<QLabel*>("imgSlit")->pixmap().isNull();
    std::printf(
        "task list: %zu %s: all rows with thumbnails shown after %.2f s (first row after %lld "
        "ms, %d thumbnails, %.2f ms a row); the window answered at least every %lld ms\n",
        list->Rows().size(), what, allRows / 1000.0, static_cast<long long>(firstRow), thumbnails,
        double(allRows) / std::max<size_t>(1, list->Rows().size()),
        static_cast<long long>(longestGap));
    std::printf("memory: peak %.1f MB, now %.1f MB with %zu rows (%.1f MB before adding)\n",
                StatusKilobytes("VmHWM:") / 1024.0, StatusKilobytes("VmRSS:") / 1024.0,
                list->Rows().size(), baseline / 1024.0);
    return thumbnails == int(files) ? 0 : 1;
}

int MeasureFiles(int argc, char** argv, const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mkv") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no .mkv files in %s\n", folder.c_str());
        return 1;
    }
    return Measure(argc, argv, files, files.size(), "files of 1920x1080 H.264 + AAC");
}

int MeasureFolder(int argc, char** argv, const fs::path& folder) {
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files += entry.path().extension() == ".mkv";
    if (files == 0) {
        std::fprintf(stderr, "no .mkv files below %s\n", folder.c_str());
        return 1;
    }
    return Measure(argc, argv, {folder.string()}, files, "files of a folder added at once");
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchmarkUsage usage(
        "tasklist-benchmark generate N FOLDER | copies N FOLDER | measure FOLDER | "
        "measure-folder FOLDER");
    usage.CheckWords(argc, argv, 3);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 4) return Generate(usage.Count(argv[2]), argv[3]);
    if (command == "copies" && argc == 4) return Copies(usage.Count(argv[2]), argv[3]);
    if (command == "measure" && argc == 3) return MeasureFiles(argc, argv, argv[2]);
    if (command == "measure-folder" && argc == 3) return MeasureFolder(argc, argv, argv[2]);
    usage.Refuse(argc > 1 ? "unknown command " + command : "a command is needed");
}
