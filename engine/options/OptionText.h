#pragma once
// Option text: many engine options in one text, one "name=value" per line. The line
// breaks CR LF, CR, LF and the marker "<CRLF>" are equivalent.

#include <map>
#include <string>
#include <vector>

#include "TaskOptions.h"

struct TOptionPair {
    std::string Name;
    std::string Value;
    bool operator==(const TOptionPair&) const = default;
};

// The lines of the text in order: the name lower-cased, split from the value at the first
// "=" (a line without one has an empty value); neither part trimmed.
std::vector<TOptionPair> ParseOptionText(const std::string& text);

// The per-stream options of an output record: the values its "newaudio", "newvideo" and
// "newsubtitle" lines give to the streams they add.
class TPerStreamOptions {
  public:
    // The defaults come from the record's own fields, or else from the first line of that
    // name in its option text.
    explicit TPerStreamOptions(const TOutputOptions& options);

    // "acodec", "vcodec", "scodec", "apre", "vpre", "spre", "s" or "vf" for the main
    // streams: the record's field, or else the first line of that name.
    const std::string& Default(const std::string& name) const { return defaults_.at(name); }
    // For one added stream: the first line of that name not yet taken, or else the default.
    std::string Take(const std::string& name);

  private:
    std::map<std::string, std::string> defaults_;
    std::vector<TOptionPair> lines_;
};
