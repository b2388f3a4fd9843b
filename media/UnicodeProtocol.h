#pragma once
// File names on their way to the format library. Every name is a local file: the Open
// functions below read and write it with the program's own file I/O, so no protocol of the
// library (network, pipes, devices) is ever reached from a name, and what a demuxer opens by
// itself is held to local files. Names are UTF-8; a name that the C library's locale charset
// cannot carry unchanged travels as "unicode:utf8:" + name. Every component opens media
// through them.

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
// The bytes the file system knows the URL's file by.
std::string URLToPath(const std::string& url);

// The open for reading of something that is not a regular file or folder (a FIFO, a device).
inline constexpr int kNotAFileError = -int('N' | ('F' << 8) | ('I' << 16) | (unsigned('L') << 24));

// As avformat_open_input, reading through the program's own I/O context unless the caller's
// context brings one; only regular files (or symlinks to them) open.
int OpenInputURL(AVFormatContext** context, const char* url, const AVInputFormat* format,
                 AVDictionary** options);
// As avformat_close_input, freeing the program's own I/O context too.
void CloseInputURL(AVFormatContext** context);

// As avio_open2 (AVIO_FLAG_READ, _WRITE, _READ_WRITE) with the program's own I/O, for regular
// files only; a file opened for writing is created, and the open fails with EEXIST when the
// name is taken, by a symlink too.
int OpenOutputURL(AVIOContext** pb, const char* url, int flags, AVDictionary** options);
// As avio_closep: flushes, closes and reports a failed write or close.
int CloseOutputURL(AVIOContext** pb);
// What a muxer opens by itself (an image muxer its picture, a muxer reading back what it
// wrote) goes through OpenOutputURL and CloseOutputURL too.
void KeepMuxerOpensLocal(AVFormatContext* output);
// The file descriptor behind an I/O context the Open functions made; -1 for another context.
int FileHandleOf(const AVIOContext* pb);
