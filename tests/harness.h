// What the end-to-end tests need of the system, knowing nothing of the
// program they test: fresh directories, their files, and child processes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A fresh directory, removed with all it holds when it goes out of scope.
struct TempDir {
    fs::path path;
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();
};

std::string read_file(const fs::path &path);

// What a directory holds: each entry's name and, for a regular file, its
// bytes (its size alone, past a mebibyte).
using Entries = std::map<std::string, std::string>;
Entries entries(const fs::path &dir);
void write_entries(const fs::path &dir, const Entries &files);

// What a directory holds all the way down: each file by its path under dir,
// with its bytes, and each folder only through what it holds; and the files
// of such a tree written under dir, making the folders they need.
Entries tree(const fs::path &dir);
void write_tree(const fs::path &dir, const Entries &files);

// Sets when the files named in dir were last written, as a run long ago or a
// copy that keeps times would leave them.
void set_times(const fs::path &dir, const std::vector<std::string> &names, std::time_t when);
std::vector<std::string> names(const Entries &found);

bool on_path(const std::string &program);

// The user and group of that name.
uid_t user_id(const char *name);

// A regular expression that matches text as it stands.
std::string regex_literal(const std::string &text);

// What a child's standard output is.
enum class Stdout { Captured, Closed, Full };

struct Launch {
    Stdout stdout_as = Stdout::Captured;
    std::vector<std::string> launcher;     // run before the command, such as strace
    std::optional<rlim_t> file_size_limit; // as `ulimit -f` sets it, in bytes
    std::optional<uid_t> user;             // run as this user, with its group, where root
};

struct Outcome {
    int status = -1; // exit status, or 128 + the signal that ended it
    std::string out, err;
    std::time_t started = 0, ended = 0; // the calendar seconds the run lay between
};

// A command running as a child process in a directory, with standard input
// from /dev/null and standard error captured. One still running when this
// goes out of scope is killed.
class Process {
  public:
    Process(const std::vector<std::string> &command, const fs::path &dir, const Launch &how = {});
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    ~Process();

    bool running();
    void signal(int number) const;
    bool stop(); // stops it with SIGSTOP; false if it had ended
    Outcome wait();

  private:
    pid_t pid = -1;
    int out = -1, err = -1;
    std::time_t started = 0;
    std::optional<int> status; // once reaped
};
