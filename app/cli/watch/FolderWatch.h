#pragma once
// The files of a watched folder: those there at the start and those that arrive or change
// later, told by inotify. Linux only.

#include <chrono>
#include <map>
#include <string>
#include <vector>

class TFolderWatch {
  public:
    // Hidden files and whatever lies under one of `excluded` (the output folder, the folder
    // sources move to) are not the folder's files.
    TFolderWatch(std::string folder, bool recursive, std::vector<std::string> excluded);
    ~TFolderWatch();
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    // Starts watching; false with the reason in `error`.
    bool Start(std::string& error);
    // Every file there now.
    std::vector<std::string> List() const;
    // The files written, closed, created or moved in within `timeout`; the whole list again
    // when the kernel's queue overflowed.
    std::vector<std::string> Changes(std::chrono::milliseconds timeout);

  private:
    bool Excluded(const std::string& path) const;
    void WatchTree(const std::string& folder);
    void ListInto(const std::string& folder, std::vector<std::string>& files) const;

    std::string folder_;
    bool recursive_;
    std::vector<std::string> excluded_;
    int inotify_ = -1;
    std::map<int, std::string> folders_;  // by watch descriptor
};

// True while some process holds `path` open for writing, as far as the kernel lets a read
// lease tell; false when it cannot tell (a file of another user, a network file system).
bool OpenForWriting(const std::string& path);
