// The system's calls on files, the same on Linux and Windows: the rest of the
// program says what it wants done to a file here (and to a folder in
// folders.h), and this room knows how each system does it (wide paths,
// binary mode, non-blocking opens).
#pragma once

#include <cstdio>
#include <string>
#include <sys/stat.h>

// The system's reason for the last failure, in its own words, from errno: a
// stream can fail with none to give (a write that took no bytes), which is
// "write error".
std::string system_reason();

#ifdef _WIN32
// The Windows error code in the system's words, as strerror gives errno's.
std::string windows_reason(unsigned long error);

// Paths as the command line gave them, in UTF-16 for the wide calls, and
// back: the narrow calls go through the ANSI code page, which lacks most
// characters.
std::wstring wide(const std::string &text);
std::string narrow(const wchar_t *text);
#endif

// Whether a flush failed only because the file system keeps nothing to flush
// (a pipe, some FUSE mounts): no failure of the write.
bool nothing_to_flush(int error);

// What stands at a name in place of a regular file ("a FIFO, not a regular
// file"), or nullptr for a regular file.
const char *irregular(const struct stat &status);

// Why the file of that name could not be opened, errno having been set:
// what stands there in place of a regular file where the system's reason does
// not say (a FIFO with no reader, a directory on Windows), else that reason.
std::string open_failure(const char *name);

// Opens the file of that name for a run to write, created or emptied, in the
// C runtime's text mode when asked. It never waits (a FIFO with no reader
// would hold the run for ever) and takes nothing but a regular file. Returns
// the descriptor, or -1 with the reason in failure.
int open_for_writing(const char *name, bool text, std::string &failure);

// When a file was last written, to the file system's full resolution:
// nanoseconds on Linux, 100 nanoseconds on Windows. The time of whole seconds
// is one a file system (FAT) or a copy kept to the second.
struct FileTime {
    long long seconds = 0;
    long nanoseconds = 0;
    bool whole_seconds() const { return nanoseconds == 0; }
    bool operator<(const FileTime &other) const {
        return seconds != other.seconds ? seconds < other.seconds : nanoseconds < other.nanoseconds;
    }
};

// The file as read: its bytes up to a limit and one past it, when it was last
// written, and why it could not be read (empty when it could).
struct FileRead {
    bool exists = false;
    bool whole = true; // false where the file goes on past what was read
    FileTime written;
    std::string bytes;
    std::string failure;
};

// Reads the file of that name, its bytes as stored (CR LF and all), up to one
// past limit. Opened without blocking, and read only when what was opened is
// a regular file: a stat before opening would race with whatever replaces it.
FileRead read_at_most(const std::string &name, size_t limit);

// Opens the file of that name to read it through, its bytes as stored,
// waiting where it is a pipe; nullptr with errno set where it cannot.
std::FILE *open_to_read(const std::string &name);

// Writes all of bytes to the descriptor, and has the system start putting
// them on the disk without waiting for it. Returns the reason of the first
// failure, or an empty string.
std::string write_all(int file, const std::string &bytes);

// Waits until all that was written to the descriptor is on the disk, then
// closes it: a file is flushed before it replaces another, or a power cut
// could leave an empty file under a name. Only the file's own data is waited
// for, not every writer's on the file system. Returns the reason of the
// first failure, or an empty string.
std::string flush_and_close(int file);

// Closes the descriptor of a file given up, with no word of how.
void close_file(int file);
