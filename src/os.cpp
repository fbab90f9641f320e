#include "os.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int read_flags = O_RDONLY | O_BINARY; // the bytes as stored, CR LF and all

int flush_to_disk(int file) { return _commit(file); }

// Windows starts no write to the disk on request.
void start_writeback(int) {}

// The file's last write time from Windows itself: the C runtime's stat keeps
// whole seconds only.
FileTime modified(int file, const struct stat &status) {
    FILETIME written{};
    if (!GetFileTime(reinterpret_cast<HANDLE>(_get_osfhandle(file)), nullptr, nullptr, &written))
        return {static_cast<long long>(status.st_mtime), 0};
    // 100-nanosecond intervals since 1601, 11644473600 seconds before 1970.
    const unsigned long long ticks =
        (static_cast<unsigned long long>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return {static_cast<long long>(ticks / 10000000) - 11644473600LL,
            static_cast<long>(ticks % 10000000) * 100};
}
#else
// Each file its own flush: one of the whole file system would wait for every
// other writer's data there too.
int flush_to_disk(int file) { return fsync(file); }

// Started as each file is written, the writes of all the files an export
// makes are on their way by the time the first is flushed, so each flush
// waits for little but its own. A system that cannot start one flushes it
// all the same.
void start_writeback(int file) { sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE); }

FileTime modified(int, const struct stat &status) {
    return {static_cast<long long>(status.st_mtim.tv_sec), static_cast<long>(status.st_mtim.tv_nsec)};
}
constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC; // a FIFO must not hold the check up
#endif

} // namespace

// Any file system that keeps nothing to flush (a pipe, some FUSE mounts) says
// so; that is no failure of the write.
bool nothing_to_flush(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

#ifdef _WIN32
// Paths as the command line gave them, in UTF-16 for the wide calls: the
// narrow ones go through the ANSI code page, which lacks most characters.
std::wstring wide(const std::string &text) {
    // The length -1 makes size count the terminating NUL: "ab" gives 3. On failure size is 0, the
    // string gets one character so that pop_back has something to take, and the result is empty.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring converted(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, converted.data(), size);
    converted.pop_back(); // the terminating NUL
    return converted;
}

std::string narrow(const wchar_t *text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.pop_back(); // the terminating NUL
    return converted;
}
#endif

// Reads whatever errno holds, so a caller whose call can fail without setting it must clear it
// first, as write_and_close does.
std::string system_reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

#ifdef _WIN32
std::string windows_reason(unsigned long error) {
    char text[256] = "";
    // No arguments are passed for the inserts, so they must be ignored. Should the call fail, text
    // stays empty and so does the result.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text, nullptr);
    std::string said = text;
    // The system ends its messages with a full stop and a line break; without them the reason fits
    // inside a longer sentence.
    while (!said.empty() && std::strchr("\r\n. ", said.back()))
        said.pop_back();
    return said;
}
#endif

const char *irregular(const struct stat &status) {
    if (S_ISREG(status.st_mode))
        return nullptr;
    if (S_ISDIR(status.st_mode))
        return "a directory, not a regular file";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO, not a regular file";
    if (S_ISCHR(status.st_mode))
        return "a device, not a regular file";
    return "not a regular file";
}

std::string open_failure(const char *name) {
    // stat can overwrite errno, so it is saved here and put back for callers that still read it.
    const int error = errno;
    struct stat status {};
    const bool stands = error != EISDIR && stat(name, &status) == 0 && irregular(status);
    errno = error;
    return stands ? irregular(status) : std::strerror(error);
}

int open_for_writing(const char *name, bool text, std::string &failure) {
#ifdef _WIN32
    const int file =
        _sopen(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_NOINHERIT | (text ? _O_TEXT : _O_BINARY),
               _SH_DENYNO, _S_IREAD | _S_IWRITE);
#else
    (void)text;                                               // Linux stores what it is given
    // With O_NONBLOCK a FIFO without a reader fails at once, and open_failure names it; one with a
    // reader opens and is refused by the fstat below.
    const int file = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
#endif
    if (file < 0) {
        failure = open_failure(name);
        return -1;
    }
    struct stat status {};
    if (fstat(file, &status) != 0)
        failure = system_reason();
    else if (irregular(status))
        failure = irregular(status);
    else
        return file;
    close(file);
    return -1;
}

FileRead read_at_most(const std::string &name, size_t limit) {
    FileRead file;
#ifdef _WIN32
    const int fd = _wopen(wide(name).c_str(), read_flags);
#else
    const int fd = open(name.c_str(), read_flags);
#endif
    if (fd < 0) {
        file.exists = errno != ENOENT;
        file.failure = open_failure(name.c_str());
        return file;
    }
    file.exists = true;
    struct stat status {};
    if (fstat(fd, &status) != 0)
        file.failure = std::strerror(errno);
    else if (irregular(status))
        file.failure = irregular(status);
    file.written = modified(fd, status);
    // The buffer grows with what the file holds (its size says how far to
    // start), never to the limit: that bounds the read, not the memory.
    const size_t most = limit + 1, stated = status.st_size > 0 ? static_cast<size_t>(status.st_size) + 1 : 0;
    size_t size = 0;
    while (file.failure.empty() && size < most) {
        if (size == file.bytes.size())
            file.bytes.resize(
                std::min(most, size == 0 && stated > 0 ? stated : std::max(2 * size, size_t{4096})));
        const size_t asked = file.bytes.size() - size;
        const auto got = read(fd, &file.bytes[size], static_cast<unsigned>(asked));
        if (got < 0)
            file.failure = std::strerror(errno);
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
        // A regular file reads short only at its end.
        if (static_cast<size_t>(got) < asked)
            break;
    }
    file.whole = size <= limit;
    file.bytes.resize(size);
    close(fd);
    return file;
}

#ifdef _WIN32
std::FILE *open_to_read(const std::string &name) { return _wfopen(wide(name).c_str(), L"rb"); }
#else
std::FILE *open_to_read(const std::string &name) { return std::fopen(name.c_str(), "rbe"); }
#endif

std::string write_all(int file, const std::string &bytes) {
    for (size_t written = 0; written < bytes.size();) {
        errno = 0;
        const auto wrote = write(file, bytes.data() + written, static_cast<unsigned>(bytes.size() - written));
        if (wrote <= 0)
            return system_reason();
        written += static_cast<size_t>(wrote);
    }
    start_writeback(file);
    return "";
}

void close_file(int file) { close(file); }

std::string flush_and_close(int file) {
    std::string reason;
    if (flush_to_disk(file) != 0 && !nothing_to_flush(errno))
        reason = system_reason();
    if (close(file) != 0 && reason.empty())
        reason = system_reason();
    return reason;
}
