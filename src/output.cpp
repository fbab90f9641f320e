#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>

#include "platform.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

char infile[128];

namespace {

std::map<std::string, std::string> kept;
std::stringbuf memory;
std::streambuf *console = nullptr; // what standard output wrote to, while files are kept in memory
std::string *keeping = nullptr;    // the file being kept

// Moves what the stream holds into the file being kept, each newline as the
// C runtime's text mode stores it: a stream on memory skips that.
void keep() {
    const std::string text = memory.str();
    memory.str("");
    if (!keeping)
        return;
    for (const char c : text) {
        if (c == '\n' && text_mode())
            *keeping += '\r';
        *keeping += c;
    }
}

// The file named in infile, created or emptied, opened without blocking.
int open_file() {
#ifdef _WIN32
    return _sopen(infile,
                  _O_WRONLY | _O_CREAT | _O_TRUNC | _O_NOINHERIT | (text_mode() ? _O_TEXT : _O_BINARY),
                  _SH_DENYNO, _S_IREAD | _S_IWRITE);
#else
    return open(infile, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
#endif
}

} // namespace

void complain(const std::string &what) { std::fprintf(stderr, "ratiogen: %s\n", what.c_str()); }

void fail(const std::string &name, const std::string &reason) {
    complain(name + ": " + reason);
    std::exit(EXIT_FAILURE);
}

// A stream can fail with no system error to name (a write that took no bytes).
std::string system_reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

void fail() { fail(infile, system_reason()); }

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
    if (error != EISDIR && stat(name, &status) == 0 && irregular(status))
        return irregular(status);
    return std::strerror(error);
}

void fail_to_open() { fail(infile, open_failure(infile)); }

void open_output() {
    if (console) {
        keep();
        keeping = &kept[infile];
        return;
    }
    const int file = open_file();
    if (file < 0)
        fail_to_open();
    struct stat status {};
    if (fstat(file, &status) != 0)
        fail();
    if (irregular(status))
        fail(infile, irregular(status));
    // Standard output takes the file over, the buffer it holds having been
    // written out with the previous file.
    if (file != fileno(stdout)) {
        if (dup2(file, fileno(stdout)) < 0)
            fail();
        close(file);
    }
    // Whatever errno holds from here on was set while writing this file.
    errno = 0;
}

// A write error (a full disk) must not pass for a complete test.
void flush() {
    if (!std::cout.flush())
        fail();
}

// Some file systems (network mounts, quotas) report a failed write only when
// a descriptor of the file is closed: closing a duplicate learns it while the
// file's name is still in infile.
void complete() {
    flush();
    if (console)
        return;
    const int duplicate = dup(fileno(stdout));
    if (duplicate < 0 || close(duplicate) != 0)
        fail();
}

// Flushed first: a C runtime's fclose may report success when its own flush
// failed (the Windows one does), and closing learns the close status at once.
void finish() {
    flush();
    if (console) {
        keep();
        keeping = nullptr;
        std::cout.rdbuf(console);
        console = nullptr;
        return;
    }
    if (std::fclose(stdout) != 0)
        fail();
}

void keep_in_memory() {
    kept.clear();
    console = std::cout.rdbuf(&memory);
}

const std::map<std::string, std::string> &kept_files() { return kept; }

void print(const std::string &text) {
    std::snprintf(infile, sizeof infile, "standard output");
    errno = 0;
    std::cout << text;
    flush();
}
