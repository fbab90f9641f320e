#include "output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "folders.h"
#include "os.h"
#include "platform.h"

namespace {

// Any write error (a full disk) must not pass for a complete file.
void flush_or_fail(const std::string &name) {
    if (!std::cout.flush())
        fail(name, system_reason());
}

} // namespace

void complain(const std::string &what) { std::fprintf(stderr, "ratiogen: %s\n", what.c_str()); }

void fail(const std::string &name, const std::string &reason) { throw Failure{name + ": " + reason}; }

void fail_to_open(const std::string &name, const std::string &failure) {
    if (errno == ENOENT && current_folder_gone())
        throw Failure{"the current directory no longer exists"};
    fail(name, failure.empty() ? open_failure(name.c_str()) : failure);
}

void print(const std::string &text) {
    errno = 0;
    std::cout << text;
    flush_or_fail("standard output");
}

// Flushed first: a C runtime's fclose may report success when its own flush
// failed (the Windows one does), and closing learns the close status at once.
void close_standard_output() {
    flush_or_fail("standard output");
    if (std::fclose(stdout) != 0)
        fail("standard output", system_reason());
}

std::ostream &DiskFiles::stream() { return std::cout; }

void DiskFiles::open_file(const std::string &file) {
    name = file;
    std::string failure;
    const int opened = open_for_writing(name.c_str(), text_mode(platform), failure);
    if (opened < 0)
        fail_to_open(name, failure);
    // Standard output takes the file over, the buffer it holds having been
    // written out with the previous file.
    if (opened != fileno(stdout)) {
        if (dup2(opened, fileno(stdout)) < 0)
            fail(name, system_reason());
        close(opened);
    }
    // Whatever errno holds from here on was set while writing this file.
    errno = 0;
}

void DiskFiles::flush_file() { flush_or_fail(name); }

// Some file systems (network mounts, quotas) report a failed write only when
// a descriptor of the file is closed: closing a duplicate learns it while the
// file's name is known.
void DiskFiles::complete_file() {
    flush_file();
    const int duplicate = dup(fileno(stdout));
    if (duplicate < 0 || close(duplicate) != 0)
        fail(name, system_reason());
}

void DiskFiles::finish() {
    flush_file();
    if (std::fclose(stdout) != 0)
        fail(name, system_reason());
}

// Moves what the stream holds into the file being kept, each newline as the
// C runtime's text mode stores it: a stream on memory skips that.
void MemoryFiles::keep() {
    const std::string text = memory.str();
    memory.str("");
    if (!keeping)
        return;
    for (const char c : text) {
        if (c == '\n' && text_mode(platform))
            *keeping += '\r';
        *keeping += c;
    }
}

void MemoryFiles::open_file(const std::string &name) {
    keep();
    keeping = &kept[name];
}

void MemoryFiles::finish() {
    out.flush();
    keep();
    keeping = nullptr;
}
