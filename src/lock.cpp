#include "lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "output.h"
#include "set.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

int held = -1;

void say_waiting() { std::fputs("ratiogen: waiting for another run in this directory\n", stderr); }

void say_unlocked(const std::string &reason) {
    std::fprintf(stderr,
                 "ratiogen: cannot lock this directory (%s); a run here at the same time would mix its files "
                 "with these\n",
                 reason.c_str());
}

#ifdef _WIN32
// Opened without truncating, and sharing everything, so that the loop can
// still reopen the file as a test file, and checks can read it.
int open_lock_file(Turn turn) {
    return turn == Turn::Write ? _sopen(infile, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                                        _S_IREAD | _S_IWRITE)
                               : _sopen(infile, _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO);
}

std::string reason(DWORD error) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text, nullptr);
    std::string said = text;
    while (!said.empty() && std::strchr("\r\n. ", said.back()))
        said.pop_back();
    return said;
}

// Windows enforces a byte-range lock on reads and writes, so the range locked
// lies far past any size a test file reaches.
void lock(Turn turn) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(held));
    const DWORD exclusive = turn == Turn::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    OVERLAPPED far_past{};
    far_past.OffsetHigh = 0x40000000;
    if (LockFileEx(file, exclusive | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &far_past))
        return;
    if (GetLastError() == ERROR_LOCK_VIOLATION) {
        say_waiting();
        if (LockFileEx(file, exclusive, 0, 1, 0, &far_past))
            return;
    }
    say_unlocked(reason(GetLastError()));
}
#else
// Opened without truncating, so that the loop reopens the file as a test
// file, and without blocking on a FIFO. Never one of the standard
// descriptors: reopening standard output onto a file would close it, and the
// lock with it, when standard output was closed.
int open_lock_file(Turn turn) {
    const int flags = turn == Turn::Write ? O_WRONLY | O_CREAT : O_RDONLY;
    const int opened = open(infile, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (opened < 0 || opened > STDERR_FILENO)
        return opened;
    const int moved = fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(opened);
    return moved;
}

// flock, not a record lock: the record locks of a process go with any close
// of the file, which reopening standard output onto it makes.
void lock(Turn turn) {
    const int exclusive = turn == Turn::Write ? LOCK_EX : LOCK_SH;
    if (flock(held, exclusive | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK) {
        say_waiting();
        if (flock(held, exclusive) == 0)
            return;
    }
    say_unlocked(std::strerror(errno));
}
#endif

} // namespace

void lock_directory(Turn turn) {
    std::sprintf(infile, ".%d.in", first_test);
    held = open_lock_file(turn);
    if (held < 0) {
        if (turn == Turn::Write)
            fail();
        return;
    }
    // A device or a FIFO there is no lock of this directory's: locking it
    // would hold up runs elsewhere. A check names it as a fault anyway.
    struct stat status {};
    if (fstat(held, &status) == 0 && S_ISREG(status.st_mode))
        lock(turn);
    else if (turn == Turn::Write)
        say_unlocked(std::string(infile) + " is not a regular file");
}

void unlock_directory() {
    if (held >= 0)
        close(held);
}
