#include "this_process.h"

#include <csignal>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
unsigned process_id() { return static_cast<unsigned>(_getpid()); }
#else
unsigned process_id() { return static_cast<unsigned>(getpid()); }
#endif

void report_file_size_limit() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
