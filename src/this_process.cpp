/*
 * Puts one interface over two systems: on Windows the C runtime is asked for the wide command line
 * and streams are switched to binary mode, while elsewhere both calls do nothing.
 */
#include "this_process.h"

#include <csignal>

#include <string>
#include <vector>

#include "os.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
unsigned process_id() {
    static const unsigned id = static_cast<unsigned>(_getpid()); // asked once: the program never forks
    return id;
}

// msvcrt's wide command line, which MinGW-w64's import library exports and no
// public header declares.
struct startup_info {
    int new_mode;
};
extern "C" int __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***env, int expand_wildcards,
                              startup_info *info);

void bytes_as_stored(std::FILE *stream) { _setmode(_fileno(stream), _O_BINARY); }

void arguments_in_utf8(int &argc, char **&argv) {
    // Both are static because argv goes on pointing into them after the return. Call this once: a
    // second call would append to the first one's words.
    static std::vector<std::string> words;
    static std::vector<char *> pointers;
    int count = 0;
    wchar_t **wide_argv = nullptr, **env = nullptr;
    startup_info info{};
    __wgetmainargs(&count, &wide_argv, &env, 0, &info);
    for (int i = 0; i < count; i++)
        words.push_back(narrow(wide_argv[i]));
    // Pointers are taken only once words is full, since a push_back that reallocates would leave
    // them dangling.
    for (std::string &word : words)
        pointers.push_back(word.data());
    // argv[argc] must be null; count leaves it out.
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}
#else
unsigned process_id() {
    static const unsigned id = static_cast<unsigned>(getpid()); // asked once: the program never forks
    return id;
}

void arguments_in_utf8(int &, char **&) {}

void bytes_as_stored(std::FILE *) {}
#endif

void report_file_size_limit() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
