/*
 * Reads and writes directories as maps from name to bytes, and runs commands as child processes
 * whose output comes back through pipes. The constructor of Process forks and keeps the read ends;
 * wait reaps the child, then empties them. A child can be reaped just once, so whichever of
 * running, stop and wait sees it end stores the code in status, and the others look there before
 * they call waitpid.
 */
#include "harness.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

[[noreturn]] void throw_errno(const char *what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// What the process left in a pipe before it ended. Non-blocking, since a
// process it started (Wine's server) may hold the pipe open after it.
std::string drain(int fd) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string text;
    char buffer[4096];
    // The loop ends at 0, once no process holds the write end, or at -1, when the pipe is empty
    // but still held open.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

} // namespace

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the name it made is read back from the same
    // string.
    std::string name = (fs::temp_directory_path() / "ratiogen-test-XXXXXX").string();
    if (!mkdtemp(name.data()))
        throw_errno("mkdtemp");
    path = name;
}

TempDir::~TempDir() { fs::remove_all(path); }

std::string read_file(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Entries entries(const fs::path &dir) {
    constexpr std::uintmax_t read_up_to = 1 << 20; // a test's huge sparse file is told by its size
    Entries found;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        std::string &seen = found[entry.path().filename().string()];
        if (!entry.is_regular_file())
            seen = "(not a regular file)";
        else if (entry.file_size() > read_up_to)
            seen = "(" + std::to_string(entry.file_size()) + " bytes)";
        else
            seen = read_file(entry.path());
    }
    return found;
}

void write_entries(const fs::path &dir, const Entries &files) {
    for (const auto &[name, bytes] : files)
        std::ofstream(dir / name, std::ios::binary) << bytes;
}

Entries tree(const fs::path &dir) {
    Entries found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory())
            found[entry.path().lexically_relative(dir).string()] =
                entry.is_regular_file() ? read_file(entry.path()) : "(not a regular file)";
    return found;
}

void write_tree(const fs::path &dir, const Entries &files) {
    for (const auto &[path, bytes] : files) {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << bytes;
    }
}

void set_times(const fs::path &dir, const std::vector<std::string> &names, std::time_t when) {
    for (const std::string &name : names) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        if (utimensat(AT_FDCWD, (dir / name).c_str(), times, 0) != 0)
            throw_errno("utimensat");
    }
}

std::vector<std::string> names(const Entries &found) {
    std::vector<std::string> list;
    for (const auto &entry : found)
        list.push_back(entry.first);
    return list;
}

bool on_path(const std::string &program) {
    const char *const path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

uid_t user_id(const char *name) {
    const passwd *user = getpwnam(name);
    if (!user)
        throw std::runtime_error(std::string("no user ") + name);
    return user->pw_uid;
}

// Puts a backslash before each character with a meaning in a regular expression; $& in the
// replacement stands for the character matched, so a.b becomes a\.b.
std::string regex_literal(const std::string &text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

Process::Process(const std::vector<std::string> &command, const fs::path &dir, const Launch &how) {
    std::vector<std::string> words = how.launcher;
    words.insert(words.end(), command.begin(), command.end());
    // These pointers lead into the strings of words, which must not change once they are taken.
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    // O_CLOEXEC closes the pipe ends at exec; the copies that dup2 makes do not carry the flag, so
    // the command keeps them as its standard streams.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw_errno("pipe");
    // The user is looked up before the fork, so an unknown one throws in the test itself rather
    // than in the child.
    gid_t group = 0;
    if (how.user) {
        const passwd *user = getpwuid(*how.user);
        if (!user)
            throw std::runtime_error("no user " + std::to_string(*how.user));
        group = user->pw_gid;
    }
    std::fflush(nullptr);
    started = std::time(nullptr);
    pid = fork();
    if (pid < 0)
        throw_errno("fork");
    if (pid == 0) {
        dup2(open("/dev/null", O_RDONLY), 0);
        if (how.stdout_as == Stdout::Captured)
            dup2(out_pipe[1], 1);
        else if (how.stdout_as == Stdout::Full)
            dup2(open("/dev/full", O_WRONLY), 1);
        else
            close(1);
        dup2(err_pipe[1], 2);
        if (how.file_size_limit) {
            const rlimit limit{*how.file_size_limit, *how.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Groups go before the user: once setuid has given up root, the process may no longer
        // change them. A refusal exits with 126, so the command never runs as the wrong user.
        if (how.user && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(*how.user) != 0))
            _exit(126);
        if (chdir(dir.c_str()) == 0)
            execvp(argv[0], argv.data());
        // Reached when chdir or execvp failed; the message goes to the captured standard error.
        // _exit then leaves without running the exit handlers copied from the parent.
        std::perror(argv[0]);
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    out = out_pipe[0];
    err = err_pipe[0];
}

// Asking running first reaps a child that has ended, so SIGKILL goes only to one not yet reaped,
// whose pid cannot have passed to another process. The waitpid after it leaves no zombie.
Process::~Process() {
    if (running()) {
        signal(SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    for (const int fd : {out, err})
        if (fd >= 0)
            close(fd);
}

bool Process::running() {
    int code = 0;
    if (!status && waitpid(pid, &code, WNOHANG) == pid)
        status = code;
    return !status;
}

void Process::signal(int number) const { kill(pid, number); }

bool Process::stop() {
    if (status)
        return false;
    kill(pid, SIGSTOP);
    int code = 0;
    // WUNTRACED makes waitpid return for a stopped child too. A stop is not stored, so the child
    // still counts as running; one that ended before the signal took effect is stored and gives
    // false.
    if (waitpid(pid, &code, WUNTRACED) != pid)
        throw_errno("waitpid");
    if (WIFSTOPPED(code))
        return true;
    status = code;
    return false;
}

Outcome Process::wait() {
    int code = 0;
    if (!status) {
        if (waitpid(pid, &code, 0) != pid)
            throw_errno("waitpid");
        status = code;
    }
    Outcome result;
    result.started = started;
    result.ended = std::time(nullptr);
    // A plain exit with 3 gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
    result.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    result.out = drain(out);
    result.err = drain(err);
    // drain has closed both, so the destructor must not close them again.
    out = err = -1;
    return result;
}
