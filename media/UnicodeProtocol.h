#pragma once
// File names on their way to the format library. Names are UTF-8; a name that the C
// library's locale charset cannot carry unchanged travels as "unicode:utf8:" + name, and the
// Open functions below open such URLs with the program's own file I/O. Every component
// opens media through them.

#include <string>

struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;

// Longest URL handed to the library, in bytes.
constexpr size_t kMaxURLLength = 2047;

bool NeedsUnicodeURL(const std::string& name);
// The URL for a file name; empty when it would exceed kMaxURLLength, which no open accepts.
std::string FileNameToURL(const std::string& name);
bool IsUnicodeURL(const std::string& text);
// The file name of a URL, for display.
std::string URLToFileName(const std::string& text);

// As avformat_open_input; a unicode URL is read through the program's own I/O context.
int OpenInputURL(AVFormatContext** context, const char* url, const AVInputFormat* format,
                 AVDictionary** options);
// As avformat_close_input, freeing the program's own I/O context too.
void CloseInputURL(AVFormatContext** context);

// As avio_open2 (AVIO_FLAG_READ, _WRITE, _READ_WRITE); for a unicode URL the file is the
// program's own, created or truncated when written.
int OpenOutputURL(AVIOContext** pb, const char* url, int flags, AVDictionary** options);
// As avio_closep: flushes, closes and reports a failed write or close.
int CloseOutputURL(AVIOContext** pb);
