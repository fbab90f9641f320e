#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

char infile[128];

void fail() {
    // A stream can fail with no system error to name (a write that took no bytes).
    std::fprintf(stderr, "ratiogen: %s: %s\n", infile, errno != 0 ? std::strerror(errno) : "write error");
    std::exit(EXIT_FAILURE);
}

void open_output() {
    if (!std::freopen(infile, "w", stdout))
        fail();
    // Whatever errno holds from here on was set while writing this file.
    errno = 0;
}

// A write error (a full disk) must not pass for a complete test.
void flush() {
    if (!std::cout.flush())
        fail();
}

// Some file systems (network mounts, quotas) report a failed write only when
// a descriptor of the file is closed, and freopen drops that status: closing
// a duplicate learns it while the file's name is still in infile.
void complete() {
    flush();
    const int duplicate = dup(fileno(stdout));
    if (duplicate < 0 || close(duplicate) != 0)
        fail();
}

// Flushed first: a C runtime's fclose may report success when its own flush
// failed (the Windows one does), and closing learns the close status at once.
void finish() {
    flush();
    if (std::fclose(stdout) != 0)
        fail();
}
