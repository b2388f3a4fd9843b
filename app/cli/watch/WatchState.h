#pragma once
// What a watched folder's conversions came to, kept in a small file beside the outputs so
// that a restart converts nothing twice: one record per source, known by its path, size and
// modification time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// A source as it stood when it was looked at.
struct TFileStamp {
    int64_t Size = -1;
    int64_t ModifiedNs = 0;  // modification time, nanoseconds since the epoch
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of a regular file; nothing when it is gone or not a regular file.
std::optional<TFileStamp> StampOf(const std::string& path);

enum class TWatchOutcome { Done, Failed, Skipped, Stopped };

struct TWatchRecord {
    TFileStamp Stamp;
    TWatchOutcome Outcome = TWatchOutcome::Done;
    std::string Output;  // the converted file; empty when none was kept
};

class TWatchState {
  public:
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = ".mkvconverter-watch.state";

    // The state in `folder`; an absent file is an empty state. False with the reason in
    // `error` for a file that cannot be read or was written by a newer version.
    bool Load(const std::string& folder, std::string& error);
    // Written whole under a temporary name and renamed, so that a crash leaves the old one.
    bool Save(std::string& error) const;

    // A source is settled when its record matches its stamp and did not end stopped: a
    // changed file is taken again, a failed one only once it changed.
    bool Settled(const std::string& source, const TFileStamp& stamp) const;
    void Record(const std::string& source, const TWatchRecord& record);
    const std::map<std::string, TWatchRecord>& Records() const { return records_; }

  private:
    std::string path_;
    std::map<std::string, TWatchRecord> records_;
};
