// What the end-to-end suites share: the command that runs the program under
// test, and runs of it as a child process.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

// What runs the program: a launcher such as wine, if any, then the program.
extern std::vector<std::string> command;

// The program's command with these arguments after it.
std::vector<std::string> with_arguments(const std::vector<std::string> &arguments,
                                        const std::vector<std::string> &program = command);

// Runs the program with arguments in dir, and waits for it to end.
Outcome run(const fs::path &dir, const std::vector<std::string> &arguments = {}, const Launch &how = {});

// A launcher that runs the program under strace with these options.
std::vector<std::string> under_strace(const std::vector<std::string> &options);

// Checks that a run ended with status 0 and said nothing.
void expect_silent_success(const Outcome &result);

// A run seeded with seed in dir, stopped while it holds the lock: after it
// has begun its first file and before it has opened its last, which it does
// only inside its loop (a run stopped later may have let go of the lock
// already). Each try starts in an empty directory, so that no earlier try's
// files are taken for this one's.
std::unique_ptr<Process> stopped_run(const fs::path &dir, unsigned seed);

// faulty_fs mounted on a fresh directory, passing through to backing, with
// the fault given on the file named; unmounted when it goes out of scope.
class FaultyMount {
  public:
    const TempDir point;

    FaultyMount(const fs::path &backing, const std::string &name, const std::string &fault)
        : file_system({program().string(), backing.string(), point.path.string(), name, fault}, "/") {
        // Mounted once the directory lies on another device than its parent.
        struct stat parent {};
        struct stat mounted {};
        stat(point.path.parent_path().c_str(), &parent);
        for (int tries = 0; tries < 200; tries++) {
            if (stat(point.path.c_str(), &mounted) == 0 && mounted.st_dev != parent.st_dev)
                return;
            if (!file_system.running())
                throw std::runtime_error("faulty_fs could not mount: " + file_system.wait().err);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("faulty_fs did not mount in time");
    }

    // The file system unmounts itself when told to stop.
    ~FaultyMount() {
        file_system.signal(SIGTERM);
        file_system.wait();
    }
    FaultyMount(const FaultyMount &) = delete;
    FaultyMount &operator=(const FaultyMount &) = delete;

    static fs::path program() { return fs::read_symlink("/proc/self/exe").parent_path() / "faulty_fs"; }
    static bool available() { return fs::exists("/dev/fuse") && fs::exists(program()); }

  private:
    Process file_system;
};
