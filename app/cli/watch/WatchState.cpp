#include "watch/WatchState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "CliText.h"
#include "TextFormat.h"

namespace {

// Version 1: a header line, then one line per source of tab-separated fields: outcome, size,
// modification time in nanoseconds, source path, output path. Tabs, line breaks and
// backslashes in paths are written as \t, \n and \\. Later versions may add fields at the
// end; a reader ignores fields and outcomes it does not know.
constexpr const char* kHeader = "mkvconverter-watch-state";

const char* const kOutcomeWords[] = {"done", "failed", "skipped", "stopped"};

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    // Empty fields count, the last one too.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::optional<TWatchOutcome> OutcomeOf(const std::string& word) {
    for (size_t i = 0; i < std::size(kOutcomeWords); ++i)
        if (word == kOutcomeWords[i]) return TWatchOutcome(i);
    return std::nullopt;
}

}  // namespace

std::optional<TFileStamp> StampOf(const std::string& path) {
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    return TFileStamp{int64_t(facts.st_size),
                      int64_t(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec};
}

bool TWatchState::Load(const std::string& folder, std::string& error) {
    path_ = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + kFileName;
    records_.clear();
    std::ifstream in(path_);
    if (!in) return true;
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = Fields(line);
    int version = 0;
    if (header.size() >= 2 && header[0] == kHeader) version = std::atoi(header[1].c_str());
    if (version < 1 || version > kVersion) {
        error = FormatText(
            version > kVersion
                ? Say("%s was written by a newer version of the converter",
                      "%s 由更新版本的转换器写入")
                : Say("%s is not a state file of the converter", "%s 不是转换器的状态文件"),
            path_.c_str());
        return false;
    }
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() < 5) continue;
        const auto outcome = OutcomeOf(fields[0]);
        if (!outcome) continue;
        TWatchRecord record;
        record.Outcome = *outcome;
        record.Stamp = {std::atoll(fields[1].c_str()), std::atoll(fields[2].c_str())};
        record.Output = Unescaped(fields[4]);
        records_[Unescaped(fields[3])] = record;
    }
    return true;
}

bool TWatchState::Save(std::string& error) const {
    const std::string temporary = path_ + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kHeader << '\t' << kVersion << '\n';
        for (const auto& [source, record] : records_)
            out << kOutcomeWords[int(record.Outcome)] << '\t' << record.Stamp.Size << '\t'
                << record.Stamp.ModifiedNs << '\t' << Escaped(source) << '\t'
                << Escaped(record.Output) << '\n';
        out.flush();
        if (out && std::rename(temporary.c_str(), path_.c_str()) == 0) return true;
    }
    error = FormatText(Say("cannot write %s: %s", "无法写入 %s: %s"), path_.c_str(),
                       std::strerror(errno));
    unlink(temporary.c_str());
    return false;
}

bool TWatchState::Settled(const std::string& source, const TFileStamp& stamp) const {
    const auto found = records_.find(source);
    return found != records_.end() && found->second.Stamp == stamp &&
           found->second.Outcome != TWatchOutcome::Stopped;
}

void TWatchState::Record(const std::string& source, const TWatchRecord& record) {
    records_[source] = record;
}
