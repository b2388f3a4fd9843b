#pragma once
// Expands the folders among added names into the media files below them, on a thread beside
// the main thread: a folder of thousands of files must not stop the window.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class TFolderScanner : public QObject {
    Q_OBJECT
  public:
    using THandler = std::function<void(const std::vector<std::string>& names)>;
    // `onScanned` runs on the main thread once per Expand, in the order of the calls.
    TFolderScanner(THandler onScanned, QObject* parent);
    // Waits for the searches under way; their results are dropped.
    ~TFolderScanner() override;

    // Whether any of the names is a folder.
    static bool HoldsFolders(const std::vector<std::string>& names);
    // The names in their order, each folder replaced by its media files sorted by name
    // from the last to the first (a call's names are listed in reverse).
    void Expand(std::vector<std::string> names);
    // Drops every result not yet handed over.
    void Cancel();
    // Searches not yet handed over.
    int Pending() const;

  private:
    struct TScan {
        std::thread Thread;
        bool Cancelled = false;
        bool Arrived = false;
        std::vector<std::string> Names;
    };
    void Arrive(int scan, std::vector<std::string> names);

    THandler onScanned_;
    std::map<int, TScan> scans_;  // by the order of the calls
    int nextScan_ = 0;
};
