#include "os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int read_flags = O_RDONLY | O_BINARY; // the bytes as stored, CR LF and all

// Paths as the command line gave them, in UTF-16 for the wide calls: the
// narrow ones go through the ANSI code page, which lacks most characters.
std::wstring wide(const std::string &text) {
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

int flush_to_disk(int file) { return _commit(file); }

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
// flush_file_system flushes them all at once.
int flush_to_disk(int) { return 0; }

FileTime modified(int, const struct stat &status) {
    return {static_cast<long long>(status.st_mtim.tv_sec), static_cast<long>(status.st_mtim.tv_nsec)};
}
constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC; // a FIFO must not hold the check up
#endif

// A file system that keeps nothing to flush (a pipe, some FUSE mounts) says
// so; that is no failure of the write.
bool unsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

} // namespace

std::string system_reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

#ifdef _WIN32
std::string windows_reason(unsigned long error) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text, nullptr);
    std::string said = text;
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
    const int fd = open(name.c_str(), read_flags);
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
    file.bytes.resize(limit + 1);
    size_t size = 0;
    while (file.failure.empty() && size < file.bytes.size()) {
        const auto got = read(fd, &file.bytes[size], static_cast<unsigned>(file.bytes.size() - size));
        if (got < 0)
            file.failure = std::strerror(errno);
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
    }
    file.whole = size <= limit;
    file.bytes.resize(size);
    close(fd);
    return file;
}

std::string write_and_close(int file, const std::string &bytes) {
    std::string reason;
    for (size_t written = 0; reason.empty() && written < bytes.size();) {
        errno = 0;
        const auto wrote = write(file, bytes.data() + written, static_cast<unsigned>(bytes.size() - written));
        if (wrote > 0)
            written += static_cast<size_t>(wrote);
        else
            reason = system_reason();
    }
    if (reason.empty() && flush_to_disk(file) != 0 && !unsupported(errno))
        reason = system_reason();
    if (close(file) != 0 && reason.empty())
        reason = system_reason();
    return reason;
}

#ifdef _WIN32
bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_folder(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool exists(const std::string &path) {
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string current_folder() {
    wchar_t *path = _wgetcwd(nullptr, 0);
    const std::string converted = path ? narrow(path) : ".";
    std::free(path);
    return converted;
}

int make_folder(const std::string &path) { return _wmkdir(wide(path).c_str()); }

int create_new(const std::string &path) {
    return _wsopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                   _S_IREAD | _S_IWRITE);
}

// msvcrt's rename will not replace a file.
std::string replace(const std::string &from, const std::string &to) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return "";
    return windows_reason(GetLastError());
}

bool remove_file(const std::string &path) { return _wunlink(wide(path).c_str()) == 0 || errno == ENOENT; }

unsigned process_id() { return static_cast<unsigned>(_getpid()); }

// Each file was flushed as it was closed.
std::string flush_file_system(const std::string &) { return ""; }

// NTFS journals its folders' entries itself; Windows has no call to flush one.
std::string sync_folder(const std::string &) { return ""; }

std::vector<std::string> folder_entries(const std::string &path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(path + "/*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool process_running(unsigned id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // another user's
    DWORD status = 0;
    const bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

// Windows does not let a folder that a process works in be removed.
bool current_folder_gone() { return false; }
#else
bool is_separator(char c) { return c == '/'; }

bool is_folder(const std::string &path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const std::string &path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::string current_folder() {
    char *path = getcwd(nullptr, 0);
    const std::string copied = path ? path : ".";
    std::free(path);
    return copied;
}

int make_folder(const std::string &path) { return mkdir(path.c_str(), 0777); }

int create_new(const std::string &path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

std::string replace(const std::string &from, const std::string &to) {
    return rename(from.c_str(), to.c_str()) == 0 ? "" : system_reason();
}

bool remove_file(const std::string &path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

unsigned process_id() { return static_cast<unsigned>(getpid()); }

namespace {

// Calls flush on the folder at path.
std::string on_folder(const std::string &path, int (*flush)(int)) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return system_reason();
    std::string reason;
    if (flush(folder) != 0 && !unsupported(errno))
        reason = system_reason();
    close(folder);
    return reason;
}

} // namespace

std::string flush_file_system(const std::string &folder) { return on_folder(folder, syncfs); }

std::string sync_folder(const std::string &path) { return on_folder(path, fsync); }

std::vector<std::string> folder_entries(const std::string &path) {
    std::vector<std::string> names;
    DIR *folder = opendir(path.c_str());
    if (!folder)
        return names;
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(folder);
    return names;
}

bool process_running(unsigned id) {
    if (id == 0 || id > 0x7FFFFFFF) // no process's: kill would take it for a group
        return false;
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM; // EPERM: another user's
}

// getcwd fails with ENOENT once the directory has been removed.
bool current_folder_gone() {
    char path[4096];
    return !getcwd(path, sizeof path) && errno == ENOENT;
}
#endif
