#include "lock.h"

#ifdef _WIN32
#include <windows.h>

namespace {
HANDLE held = INVALID_HANDLE_VALUE;
}

// A file that only one process at a time can open, which the system deletes
// when it is closed, at the latest when the process that holds it ends.
void lock_directory() {
    // A run that has just finished leaves its file pending deletion for a
    // moment, and opening it then is denied: that is waited out too, a little.
    constexpr int pending_tries = 20;
    constexpr DWORD pause_ms = 20;
    for (int denied = 0;; Sleep(pause_ms)) {
        held = CreateFileA(".ratiogen.lock", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (held != INVALID_HANDLE_VALUE)
            return;
        const DWORD error = GetLastError();
        const bool held_by_another = error == ERROR_SHARING_VIOLATION;
        const bool being_deleted = error == ERROR_ACCESS_DENIED && ++denied <= pending_tries;
        if (!held_by_another && !being_deleted)
            return; // a directory that cannot hold the file: unlocked
    }
}

// Closed here, not left to the end of the process: under Wine the system
// deletes the file of an ended process only some time after it has ended,
// and a finished run must leave only its tests behind.
void unlock_directory() {
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
}
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int held = -1;
}

// The lock is on the directory itself, so it leaves no file behind, and the
// system drops it when the process ends, however it ends.
void lock_directory() {
    held = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held >= 0)
        flock(held, LOCK_EX);
}

void unlock_directory() {
    if (held >= 0)
        close(held);
}
#endif
