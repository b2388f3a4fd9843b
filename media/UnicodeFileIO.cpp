// The program's own I/O context for every file the program opens: a file descriptor behind
// the library's read, write, seek and size calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "FFHandles.h"
#include "UnicodeProtocol.h"

namespace {

constexpr int kBufferSize = 32768;

// The descriptor itself is stored in the pointer's value, so there is nothing behind `opaque` to
// dereference or free.
int Handle(void* opaque) {
    return int(reinterpret_cast<intptr_t>(opaque));
}

// The library expects AVERROR_EOF at the end of the file, not a count of 0. A read interrupted by
// a signal is repeated.
int ReadFile(void* opaque, uint8_t* buffer, int size) {
    ssize_t count;
    do count = read(Handle(opaque), buffer, size_t(size));
    while (count < 0 && errno == EINTR);
    if (count < 0) return AVERROR(errno);
    return count == 0 ? AVERROR_EOF : int(count);
}

// write may take only part of the buffer, so the loop goes on from where it stopped. A count of 0
// becomes EIO, as the loop might otherwise never end.
int WriteFile(void* opaque, uint8_t* buffer, int size) {
    for (int written = 0; written < size;) {
        const ssize_t count = write(Handle(opaque), buffer + written, size_t(size - written));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return count < 0 ? AVERROR(errno) : AVERROR(EIO);
        written += int(count);
    }
    return size;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
    // AVSEEK_SIZE asks for the file's size and must not move the position. AVSEEK_FORCE is a hint
    // of the library that lseek does not know, so it is masked out below.
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return fstat(Handle(opaque), &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t position = lseek(Handle(opaque), offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

// A file opened for writing is a new one: never one that exists, nor a symlink's target (a
// dangling symlink counts as taken too). It can be read as well, so that what is written
// into it after the library is done goes through the same descriptor.
int OpenFlags(int ioFlags) {
    if (!(ioFlags & AVIO_FLAG_WRITE)) return O_RDONLY;
    return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
}

// The seek callback marks the contexts made here, since OpenFileContext sets it for reading and
// writing alike.
bool IsFileContext(const AVIOContext* pb) {
    return pb && pb->seek == SeekFile;
}

// Closes a descriptor unless it was handed on.
struct TFileHandle {
    explicit TFileHandle(int handle) : Handle(handle) {}
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() {
        if (Handle >= 0) close(Handle);
    }
    // Negative when there is nothing to close.
    int Handle;
};

int OpenFileContext(AVIOContext** pb, const char* url, int ioFlags) {
    const std::string path = URLToPath(url);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    TFileHandle file(open(path.c_str(), OpenFlags(ioFlags) | O_CLOEXEC | O_NONBLOCK, 0666));
    if (file.Handle < 0) return AVERROR(errno);
    struct stat info {};
    if (fstat(file.Handle, &info) != 0) return AVERROR(errno);
    if (S_ISDIR(info.st_mode)) return AVERROR(EISDIR);
    if (!S_ISREG(info.st_mode)) return kNotAFileError;
    if (fcntl(file.Handle, F_SETFL, fcntl(file.Handle, F_GETFL) & ~O_NONBLOCK) != 0)
        return AVERROR(errno);
    TLibraryBuffer<unsigned char> buffer(static_cast<unsigned char*>(FF.av_malloc(kBufferSize)));
    if (!buffer) return AVERROR(ENOMEM);
    const bool writing = ioFlags & AVIO_FLAG_WRITE;
    *pb = FF.avio_alloc_context(buffer.get(), kBufferSize, writing,
                                reinterpret_cast<void*>(intptr_t(file.Handle)),
                                writing && !(ioFlags & AVIO_FLAG_READ) ? nullptr : ReadFile,
                                writing ? WriteFile : nullptr, SeekFile);
    if (!*pb) return AVERROR(ENOMEM);
    buffer.release();
    file.Handle = -1;
    return 0;
}

int CloseFileContext(AVIOContext** pb) {
    AVIOContext* context = *pb;
    // Flushing comes before the error is read, because the last buffered bytes may be the ones
    // that fail. An earlier error is kept over one from close.
    if (context->write_flag) FF.avio_flush(context);
    int result = context->error;
    if (close(Handle(context->opaque)) != 0 && result >= 0) result = AVERROR(errno);
    // The library may have replaced the buffer it was given.
    FF.av_freep(&context->buffer);
    FF.avio_context_free(pb);
    return result;
}

}  // namespace

int OpenInputURL(AVFormatContext** context, const char* url, const AVInputFormat* format,
                 AVDictionary** options) {
    if (!context || !url) return AVERROR(EINVAL);
    if (*context && (*context)->pb) return FF.avformat_open_input(context, url, format, options);
    AVIOContext* pb = nullptr;
    int result = OpenFileContext(&pb, url, AVIO_FLAG_READ);
    if (result == 0 && !*context && !(*context = FF.avformat_alloc_context()))
        result = AVERROR(ENOMEM);
    // A playlist or concatenation demuxer opens further names by itself: local files only.
    if (result == 0 && !(*context)->protocol_whitelist &&
        !((*context)->protocol_whitelist = FF.av_strdup("file")))
        result = AVERROR(ENOMEM);
    if (result < 0) {
        // Like the library, a failed open frees the caller's context.
        FF.avformat_free_context(*context);
        *context = nullptr;
        if (pb) CloseFileContext(&pb);
        return result;
    }
    (*context)->pb = pb;
    (*context)->flags |= AVFMT_FLAG_CUSTOM_IO;
    result = FF.avformat_open_input(context, url, format, options);
    // A failed open has freed the format context, but never a custom I/O context.
    if (result < 0) CloseFileContext(&pb);
    return result;
}

void CloseInputURL(AVFormatContext** context) {
    if (!context || !*context) return;
    // Closing frees the format context, so `pb` and its ownership are read beforehand. The custom
    // I/O flag makes the library leave `pb` open, and IsFileContext tells it from a caller's own.
    AVIOContext* pb = (*context)->pb;
    const bool own = ((*context)->flags & AVFMT_FLAG_CUSTOM_IO) && IsFileContext(pb);
    FF.avformat_close_input(context);
    if (own) CloseFileContext(&pb);
}

int OpenOutputURL(AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
    if (!pb || !url) return AVERROR(EINVAL);
    (void)options;  // the program's own I/O has no options
    return OpenFileContext(pb, url, flags);
}

int CloseOutputURL(AVIOContext** pb) {
    if (!pb || !*pb) return 0;
    // The context goes back the way it came: descriptor contexts here, the others to the library.
    return IsFileContext(*pb) ? CloseFileContext(pb) : FF.avio_closep(pb);
}

namespace {

int OpenForMuxer(AVFormatContext*, AVIOContext** pb, const char* url, int flags, AVDictionary**) {
    return OpenOutputURL(pb, url, flags, nullptr);
}

int CloseForMuxer(AVFormatContext*, AVIOContext* pb) {
    return CloseOutputURL(&pb);
}

}  // namespace

void KeepMuxerOpensLocal(AVFormatContext* output) {
    output->io_open = OpenForMuxer;
    output->io_close2 = CloseForMuxer;
}

int FileHandleOf(const AVIOContext* pb) {
    return IsFileContext(pb) ? Handle(pb->opaque) : -1;
}
