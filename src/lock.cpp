#include "lock.h"

#ifdef _WIN32
#include <windows.h>

// A file that only one process at a time can open, which the system deletes
// when the process that holds it ends, however it ends.
void lock_directory() {
    // A run that has just finished leaves its file pending deletion for a
    // moment, and opening it then is denied: that is waited out too, a little.
    constexpr int pending_tries = 20;
    constexpr DWORD pause_ms = 20;
    for (int denied = 0;; Sleep(pause_ms)) {
        const HANDLE lock = CreateFileA(".ratiogen.lock", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (lock != INVALID_HANDLE_VALUE)
            return; // held until the process ends
        const DWORD error = GetLastError();
        const bool held_by_another = error == ERROR_SHARING_VIOLATION;
        const bool being_deleted = error == ERROR_ACCESS_DENIED && ++denied <= pending_tries;
        if (!held_by_another && !being_deleted)
            return; // a directory that cannot hold the file: unlocked
    }
}
#else
#include <fcntl.h>
#include <sys/file.h>

// The lock is on the directory itself, so it leaves no file behind, and the
// system drops it when the process ends, however it ends.
void lock_directory() {
    const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0)
        flock(directory, LOCK_EX);
}
#endif
