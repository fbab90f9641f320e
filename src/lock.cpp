#include "lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "checksum.h"
#include "os.h"
#include "output.h"
#include "set_shape.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Each run waits for any run or check, a check only for a run.
void say_waiting(Turn turn) {
    complain(turn == Turn::Write ? "waiting for another run or check in this directory"
                                 : "waiting for a run in this directory");
}

// Why the lock could not be had: the lock's own refusal "(REASON)", or the
// first test's file that could not be opened, ": .15.in: REASON".
void say_unlocked(Turn turn, const std::string &why) {
    complain("cannot lock this directory" + why + "; " +
             (turn == Turn::Write
                  ? "a run here at the same time would mix its files with these"
                  : "a run here at the same time could change the files while they are read"));
}

void say_package_waiting(const std::string &dir, Turn turn) {
    complain(turn == Turn::Write ? "waiting for another export into " + dir
                                 : "waiting for an export into " + dir);
}

void say_package_unlocked(const std::string &dir, const std::string &reason) {
    complain("cannot lock " + dir + " (" + reason +
             "); an export into it at the same time would mix its files with these");
}

#ifdef _WIN32
// Opened without truncating, and sharing everything, so that the loop can
// still reopen the file as a test file, and checks can read it.
int open_lock_file(const char *name, Turn turn) {
    return turn == Turn::Write ? _sopen(name, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                                        _S_IREAD | _S_IWRITE)
                               : _sopen(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO);
}

// Windows enforces a byte-range lock on reads and writes, so the range locked
// lies far past any size a test file reaches.
void lock(int held, Turn turn) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(held));
    const DWORD exclusive = turn == Turn::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    OVERLAPPED far_past{};
    far_past.OffsetHigh = 0x40000000;
    if (LockFileEx(file, exclusive | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &far_past))
        return;
    if (GetLastError() == ERROR_LOCK_VIOLATION) {
        say_waiting(turn);
        if (LockFileEx(file, exclusive, 0, 1, 0, &far_past))
            return;
    }
    say_unlocked(turn, " (" + windows_reason(GetLastError()) + ")");
}

// No folder can be locked on Windows: a mutex named for the folder's own
// path stands for it, released by the system when the process ends.
void lock_folder(const std::string &dir, Turn turn) {
    const HANDLE folder =
        CreateFileW(wide(dir).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::wstring path(32768, L'\0');
    DWORD length = 0;
    if (folder != INVALID_HANDLE_VALUE) {
        length = GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), 0);
        CloseHandle(folder);
    }
    if (length == 0 || length >= path.size()) {
        say_package_unlocked(dir, windows_reason(GetLastError()));
        return;
    }
    path.resize(length);
    for (wchar_t &c : path) // the same folder, however its name is cased
        c = static_cast<wchar_t>(std::towlower(c));
    const HANDLE mutex = CreateMutexW(
        nullptr, FALSE, wide("Local\\ratiogen-export-" + checksum(narrow(path.c_str()))).c_str());
    DWORD got = mutex ? WaitForSingleObject(mutex, 0) : WAIT_FAILED;
    if (got == WAIT_TIMEOUT) {
        say_package_waiting(dir, turn);
        got = WaitForSingleObject(mutex, INFINITE);
    }
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) // abandoned: by an export that ended
        say_package_unlocked(dir, windows_reason(GetLastError()));
}
#else
// Opened without truncating, so that the loop reopens the file as a test
// file, and without blocking on a FIFO. Never one of the standard
// descriptors: reopening standard output onto a file would close it, and the
// lock with it, when standard output was closed.
int open_lock_file(const char *name, Turn turn) {
    const int flags = turn == Turn::Write ? O_WRONLY | O_CREAT : O_RDONLY;
    const int opened = open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (opened < 0 || opened > STDERR_FILENO)
        return opened;
    const int moved = fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(opened);
    return moved;
}

// flock, not a record lock: the record locks of a process go with any close
// of the file, which reopening standard output onto it makes.
void lock(int held, Turn turn) {
    const int exclusive = turn == Turn::Write ? LOCK_EX : LOCK_SH;
    if (flock(held, exclusive | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK) {
        say_waiting(turn);
        if (flock(held, exclusive) == 0)
            return;
    }
    say_unlocked(turn, std::string(" (") + std::strerror(errno) + ")");
}

// flock on the folder itself, released by the system when the process ends.
void lock_folder(const std::string &dir, Turn turn) {
    const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        say_package_unlocked(dir, std::strerror(errno));
        return;
    }
    const int mode = turn == Turn::Write ? LOCK_EX : LOCK_SH;
    if (flock(folder, mode | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK) {
        say_package_waiting(dir, turn);
        if (flock(folder, mode) == 0)
            return;
    }
    say_package_unlocked(dir, std::strerror(errno));
}
#endif

} // namespace

DirectoryLock::DirectoryLock(Turn turn) {
    const std::string name = in_name(first_test);
    held = open_lock_file(name.c_str(), turn);
    if (held < 0) {
        if (turn == Turn::Write)
            fail_to_open(name);
        // With no first test to lock, or something else in its place, there is
        // no set to guard: the check names what it found.
        const int error = errno;
        struct stat status {};
        if (error != ENOENT && !(stat(name.c_str(), &status) == 0 && irregular(status)))
            say_unlocked(turn, ": " + name + ": " + std::strerror(error));
        return;
    }
    // Any device or FIFO there is no lock of this directory's: locking it
    // would hold up runs elsewhere. No run can write it, and a check names
    // it as a fault.
    struct stat status {};
    const bool judged = fstat(held, &status) == 0;
    if (judged && !irregular(status))
        lock(held, turn);
    else if (turn == Turn::Write)
        fail(name, judged ? irregular(status) : system_reason());
}

DirectoryLock::~DirectoryLock() { release(); }

void DirectoryLock::release() {
    if (held >= 0)
        close(held);
    held = -1;
}

void lock_package(const std::string &dir, Turn turn) { lock_folder(dir, turn); }
