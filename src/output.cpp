#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "folders.h"
#include "os.h"
#include "platform.h"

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

} // namespace

void complain(const std::string &what) { std::fprintf(stderr, "ratiogen: %s\n", what.c_str()); }

void fail(const std::string &name, const std::string &reason) {
    complain(name + ": " + reason);
    std::exit(EXIT_FAILURE);
}

void fail() { fail(infile, system_reason()); }

void fail_to_open(const std::string &failure) {
    if (errno == ENOENT && current_folder_gone()) {
        complain("the current directory no longer exists");
        std::exit(EXIT_FAILURE);
    }
    fail(infile, failure.empty() ? open_failure(infile) : failure);
}

void open_output() {
    if (console) {
        keep();
        keeping = &kept[infile];
        return;
    }
    std::string failure;
    const int file = open_for_writing(infile, text_mode(), failure);
    if (file < 0)
        fail_to_open(failure);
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
