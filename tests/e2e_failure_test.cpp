// End-to-end tests of what goes wrong and what happens at once: a file that
// cannot be written, a full disk, a file-size limit, a failing close or lock,
// the writes and flushes a run and an export make, and runs, checks and
// exports that meet in one directory or package.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "harness.h"
#include "model.h"

namespace {

// Whatever stands in place of a file is named at once, a FIFO too: waiting
// for a reader would hold the run, and every run after it, for ever.
TEST(Failure, NamesTheFileExitsOneAndWritesNothingAfter) {
    enum Kind { Directory, Fifo, Device, DanglingLink };
    struct Case {
        const char *blocked;
        Kind kind;
    };
    const Case cases[] = {
        {".15.in", Directory}, // the file the lock is taken on
        {".15.in", Fifo},
        {".20.in", Directory},
        {".20.in", Fifo},
        {".17.in", Device},
        {".25.out", Device},
        {".33.out", Fifo},
        {".35.out", Device}, // written out only as the program
                             // ends
        // A link into a folder that is not there: the file cannot be made,
        // though the current directory is still there.
        {".15.in", DanglingLink},
        {".22.in", DanglingLink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocked);
        const TempDir dir;
        const fs::path at = dir.path / c.blocked;
        std::string reason;
        if (c.kind == Directory) {
            fs::create_directory(at);
            reason = platform == Platform::Linux ? "Is a directory" : "a directory, not a regular file";
        } else if (c.kind == Fifo) {
            ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
            reason = "a FIFO, not a regular file";
        } else if (c.kind == Device) {
            fs::create_symlink("/dev/full", at);
            reason = "a device, not a regular file";
        } else {
            fs::create_symlink("missing/file", at);
            reason = "No such file or directory";
        }
        expect_stopped_at(dir.path, run(dir.path), c.blocked, reason);
    }
}

// Under a file-size limit the system would end the program with a signal at
// the first write past it, before it could name the file.
TEST(FileSizeLimit, ReportedNamingTheFile) {
    const TempDir dir;
    Launch how;
    how.file_size_limit = 0;
    expect_stopped_at(dir.path, run(dir.path, {}, how), ".15.in", "File too large");
}

// Runs the program on faulty_fs, with the fault on the file named, and checks
// that it stopped there for the reason given.
void expect_fault_reported(const std::string &name, const std::string &fault, const std::string &reason) {
    SCOPED_TRACE(name + ": " + fault);
    const TempDir backing;
    Outcome result;
    {
        const FaultyMount mount(backing.path, name, fault);
        result = run(mount.point.path);
    }
    expect_stopped_at(backing.path, result, name, reason);
}

// A full disk, met at any file: the last one too, which the program writes
// out only as it ends.
TEST(FailingWrite, ReportedNamingTheFile) {
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    for (const char *name : {".15.in", ".24.in", ".25.out", ".35.out"})
        expect_fault_reported(name, "write", "No space left on device");
}

// Network mounts, quotas and FUSE file systems may report a failed write only
// when the file is closed.
TEST(FailingClose, ReportedNamingTheFile) {
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    for (const char *name : {".20.in", ".25.out", ".35.out"})
        expect_fault_reported(name, "close", "Disk quota exceeded");
}

// Every input line reaches the file in one write call as it is drawn, and
// every answer file in one: no line is held back in a buffer or split.
TEST(Writes, OneCallPerInputLineAndAnswerFile) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir, trace;
    const fs::path log = trace.path / "log";
    Launch how;
    how.launcher = under_strace({"-e", "trace=write", "-o", log.string()});
    ASSERT_EQ(run(dir.path, {}, how).status, 0);

    std::istringstream calls(read_file(log));
    int writes = 0;
    for (std::string call; std::getline(calls, call);)
        writes += call.find(" write(1, ") != std::string::npos; // standard output, where the files are
    int expected = 0;
    for (int N = first_test; N <= last_test; N++) {
        const std::string input = read_file(dir.path / in_name(N));
        expected += static_cast<int>(std::count(input.begin(), input.end(), '\n')) + 1;
    }
    EXPECT_EQ(writes, expected);
}

// An export puts no file in place before every new one is on the disk, and
// the folders' entries are flushed after the last rename, so that a power cut
// leaves the old package or the new one. The journal of the renames is put
// in place first, and its folder flushed, for the next export to finish them
// after a power cut. Each file is flushed on its own: a flush of the whole
// file system would wait for every other writer's data.
TEST(Writes, AnExportFlushesBeforeItRenames) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir, trace;
    write_entries(dir.path, files_from_seed(777));
    const fs::path log = trace.path / "log";
    Launch how;
    how.launcher = under_strace(
        {"-y", "-o", log.string(), "-e", "trace=sync,syncfs,fsync,fdatasync,rename,renameat,renameat2"});
    ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg"}, how).status, 0);
    // Each call that succeeded, in order: its name and the file's name.
    std::vector<std::pair<std::string, std::string>> calls;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of("0123456789 ")); // the process number
        const size_t paren = line.find('(');
        if (paren == std::string::npos || line.find("= -1") != std::string::npos)
            continue;
        // A rename's file is its first quoted path (renameat's folder may
        // be shown before it); a flush's, the path strace shows for its
        // descriptor.
        const std::string name = line.substr(0, paren);
        const bool rename = name.rfind("rename", 0) == 0;
        const size_t start = line.find(rename ? '"' : '<', paren) + 1,
                     end = line.find(rename ? '"' : '>', start);
        const std::string path = line.substr(start, end - start);
        calls.emplace_back(rename ? "rename" : name, fs::path(path).filename().string());
    }
    const auto is = [](const char *name) { return [name](const auto &call) { return call.first == name; }; };
    const auto first_rename = std::find_if(calls.begin(), calls.end(), is("rename"));
    ASSERT_NE(first_rename, calls.end()) << "no rename";
    std::set<std::string> flushed, renamed;
    for (auto call = calls.begin(); call != first_rename; call++)
        if (call->first == "fsync" || call->first == "fdatasync")
            flushed.insert(call->second);
    for (const auto &[name, file] : calls) {
        EXPECT_NE(name, "syncfs") << "the whole file system flushed";
        EXPECT_NE(name, "sync") << "every file system flushed";
        if (name == "rename")
            renamed.insert(file);
    }
    EXPECT_EQ(renamed.size(), 45u); // 42 test files, the metadata file, the record and the journal
    EXPECT_EQ(first_rename->second.rfind("." + journal_name + ".", 0), 0u)
        << first_rename->second << " renamed before the journal was written";
    const auto second_rename = std::find_if(std::next(first_rename), calls.end(), is("rename"));
    EXPECT_NE(std::find(first_rename, second_rename, std::pair<std::string, std::string>("fsync", "pkg")),
              second_rename)
        << "a test renamed before the journal's entry in pkg was flushed";
    EXPECT_FALSE(fs::exists(dir.path / "pkg" / journal_name)) << "the journal is left";
    for (const std::string &file : renamed)
        EXPECT_EQ(flushed.count(file), 1u) << file << " renamed unflushed";
    const auto last_rename = std::find_if(calls.rbegin(), calls.rend(), is("rename")).base();
    EXPECT_NE(std::find_if(last_rename, calls.end(), is("fsync")), calls.end())
        << "no folder flushed after the renames";
}

// An export killed at any of its renames leaves a package that a check
// fails and the next export finishes: the killed export's set whole (its
// journal's own rename killed, the older set's), then the next set's whole,
// with no file of the killed one's left and no temporary.
TEST(Writes, TheNextExportFinishesAKilledOne) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir top;
    const auto make_set = [&](const char *name, unsigned seed) {
        fs::create_directory(top.path / name);
        write_entries(top.path / name, files_from_seed(seed));
        return top.path / name;
    };
    const fs::path older = make_set("older", 1), killed = make_set("killed", 2), next = make_set("next", 3);
    // The journal's own rename, the first test's, one midway, the record's,
    // which comes after each file that changes (a file alike in both sets,
    // a short answer most often, is left as it is).
    const Entries older_files = exported(files_from_seed(1), "icpc");
    int changed = 0;
    for (const auto &[path, bytes] : exported(files_from_seed(2), "icpc"))
        changed += older_files.at(path) == bytes ? 0 : 1;
    struct Kill {
        int rename;
        std::vector<std::string> numbered; // the killed export's numbers
    };
    // Numbered from 50, the killed export has every older file left to
    // remove when it is killed at its first test's rename.
    for (const Kill &kill :
         {Kill{1, {}}, Kill{2, {}}, Kill{24, {}}, Kill{1 + changed + 1, {}}, Kill{2, {"--first=50"}}}) {
        const int rename = kill.rename;
        SCOPED_TRACE("killed at rename " + std::to_string(rename) +
                     (kill.numbered.empty() ? "" : " from 50"));
        fs::remove_all(top.path / "pkg");
        ASSERT_EQ(run(older, {"--export=icpc", "../pkg"}).status, 0);
        Launch how;
        const std::string at = "inject=rename,renameat,renameat2:signal=KILL:when=" + std::to_string(rename);
        how.launcher = under_strace({"-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e", at});
        std::vector<std::string> arguments = {"--export=icpc", "../pkg"};
        arguments.insert(arguments.end(), kill.numbered.begin(), kill.numbered.end());
        EXPECT_EQ(run(killed, arguments, how).status, 128 + SIGKILL);
        const Outcome checked = run(top.path, {"--check=icpc", "pkg"});
        EXPECT_EQ(checked.status, 1) << checked.out;
        EXPECT_NE(checked.err.find(rename == 1 ? "a temporary file a stopped export left"
                                               : "pkg/" + journal_name + ": an export was stopped midway"),
                  std::string::npos)
            << checked.err;
        const Outcome exported_next = run(next, {"--export=icpc", "../pkg"});
        EXPECT_EQ(exported_next.status, 0) << exported_next.err;
        EXPECT_EQ(exported_next.err.find("ratiogen: note: ../pkg: an export was stopped midway") == 0,
                  rename > 1)
            << exported_next.err;
        Entries package = tree(top.path / "pkg");
        EXPECT_EQ(package.erase(metadata_name("icpc")), 1u);
        EXPECT_EQ(package.erase(record_name), 1u);
        EXPECT_EQ(package, exported(files_from_seed(3), "icpc"));
        EXPECT_EQ(run(top.path, {"--check=icpc", "pkg"}).status, 0);
    }
}

// Where the journal of a killed export cannot be removed once the next
// export has finished it, that export fails naming the journal: left in
// place, it would have a later export redo its renames over newer files.
TEST(Writes, AJournalLeftInPlaceFailsTheExport) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    const TempDir killed, next, backing;
    write_entries(killed.path, files_from_seed(2));
    write_entries(next.path, files_from_seed(3));
    const std::string on_disk = (backing.path / "pkg").string();
    Launch how; // killed at its first test's rename, the journal in place
    how.launcher = under_strace({"-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                 "inject=rename,renameat,renameat2:signal=KILL:when=2"});
    ASSERT_EQ(run(killed.path, {"--export=icpc", on_disk}, how).status, 128 + SIGKILL);
    ASSERT_TRUE(fs::exists(backing.path / "pkg" / journal_name));
    Outcome result;
    std::string package;
    {
        const FaultyMount mount(backing.path, "pkg/" + journal_name, "stuck");
        package = (mount.point.path / "pkg").string();
        result = run(next.path, {"--export=icpc", package});
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ratiogen: " + package + "/" + journal_name + ": Device or resource busy\n")
        << result.err;
}

// Each entry under dir, a folder's too, with when it was last changed: a
// file made and removed again in a folder changes the folder's time.
std::map<std::string, std::string> entries_and_times(const fs::path &dir) {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(dir)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        found[entry.path().lexically_relative(dir).string()] =
            std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
            (entry.is_regular_file() ? " " + read_file(entry.path()) : "");
    }
    struct stat status {};
    lstat(dir.c_str(), &status);
    found["."] = std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
    return found;
}

// A re-export whose package's data/ is swapped for a link to a folder
// outside it while the export runs (stopped by strace at a call, swapped,
// let go) touches nothing outside: past the first check of the folders, each
// is reached from the one it lies in, never through a link. Stopped before
// its files, it refuses the link; stopped among them, it goes on in the
// folder it had opened, the package's own.
TEST(Writes, AFolderSwappedForALinkMidwayLeadsNowhereOutside) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    struct Case {
        const char *stopped_at;
        int when, status;
    };
    for (const Case &c : {Case{"mkdirat", 1, 1}, Case{"fsync", 2, 0}, Case{"renameat", 2, 0}}) {
        SCOPED_TRACE(std::string("stopped at ") + c.stopped_at + " " + std::to_string(c.when));
        const TempDir top;
        write_tree(top.path / "outside", {{"secret/15.in", "a file of the user's\n"}, {"sample/x", ""}});
        fs::create_directories(top.path / "older");
        fs::create_directories(top.path / "newer");
        write_entries(top.path / "older", files_from_seed(1));
        write_entries(top.path / "newer", files_from_seed(2));
        ASSERT_EQ(run(top.path / "older", {"--export=icpc", "../pkg"}).status, 0);
        const auto outside = entries_and_times(top.path / "outside");
        const fs::path log = top.path / "log";
        const std::string at =
            std::string("inject=") + c.stopped_at + ":signal=STOP:when=" + std::to_string(c.when);
        Launch how;
        how.launcher =
            under_strace({"-o", log.string(), "-e", std::string("trace=") + c.stopped_at, "-e", at});
        Process exporting(with_arguments({"--export=icpc", "../pkg"}), top.path / "newer", how);
        std::string trace;
        for (int tries = 0; tries < 400 && trace.find("--- stopped by SIGSTOP") == std::string::npos;
             tries++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            trace = fs::exists(log) ? read_file(log) : "";
        }
        const size_t stopped = trace.find("--- stopped by SIGSTOP");
        ASSERT_NE(stopped, std::string::npos) << trace;
        const size_t line = trace.rfind('\n', stopped) + 1;
        fs::rename(top.path / "pkg/data", top.path / "pkg/data.real");
        fs::create_directory_symlink("../outside", top.path / "pkg/data");
        kill(std::stoi(trace.substr(line)), SIGCONT);
        const Outcome result = exporting.wait();
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(entries_and_times(top.path / "outside"), outside);
        if (c.status == 0) {
            Entries data; // the new set's, in the folder the export had opened
            for (const auto &[path, bytes] : exported(files_from_seed(2), "icpc"))
                if (path.rfind("data/", 0) == 0)
                    data[path.substr(5)] = bytes;
            EXPECT_EQ(tree(top.path / "pkg/data.real"), data);
        } else
            EXPECT_NE(result.err.find("../pkg/data: a symbolic link"), std::string::npos) << result.err;
    }
}

// Whether a process holds a shared flock on the file at path, as the
// system lists its locks.
bool shared_lock_on(const fs::path &path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::istringstream locks(read_file("/proc/locks"));
    for (std::string line; std::getline(locks, line);)
        if (line.find("FLOCK") != std::string::npos && line.find("READ") != std::string::npos &&
            line.find(inode) != std::string::npos)
            return true;
    return false;
}

// A check holds the set shared: a second check at the same time reads it at
// once, while the first, held by strace just after it took the lock, still
// holds it.
TEST(SharedLock, ChecksAtOnceDoNotWaitForEachOther) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir;
    write_entries(dir.path, files_from_seed(5));
    Launch held;
    held.launcher =
        under_strace({"-o", "/dev/null", "-e", "trace=flock", "-e", "inject=flock:delay_exit=3000000"});
    Process first(with_arguments({"--check", "--seed", "5"}), dir.path, held);
    for (int waited = 0; waited < 500 && !shared_lock_on(dir.path / in_name(first_test)); waited++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(shared_lock_on(dir.path / in_name(first_test))) << "the first check took no shared lock";
    const Outcome second = run(dir.path, {"--check", "--seed", "5"});
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out, check_report(files_from_seed(5), "seed: 5"));
    EXPECT_TRUE(first.running()) << "the second check waited for the first";
    const Outcome first_checked = first.wait();
    EXPECT_EQ(first_checked.status, 0) << first_checked.err;
}

// With the clock frozen, a run draws from exactly that second: two runs in it
// write the same files, and the next second others. faketime reaches only a
// dynamically linked native program.
TEST(FrozenClock, TheSecondSeedsTheDraws) {
    if (!on_path("faketime"))
        GTEST_SKIP() << "needs faketime";
    const auto files_at = [](const char *when, std::time_t second) {
        const TempDir dir;
        Launch how;
        how.launcher = {"env", "TZ=UTC", "faketime", "-f", when};
        const Outcome result = run(dir.path, {}, how);
        EXPECT_EQ(result.status, 0) << "faketime " << when << ": " << result.err;
        expect_complete_run(dir.path, second, second);
        return entries(dir.path);
    };
    const Entries first = files_at("2026-01-01 00:00:00", 1767225600);
    EXPECT_EQ(files_at("2026-01-01 00:00:00", 1767225600), first);
    EXPECT_NE(files_at("2026-01-01 00:00:01", 1767225601), first);
}

// What a run that had to wait for another says, and all it says.
std::string waiting_line() {
    return "ratiogen: waiting for another run or check in this directory" + newline;
}

void expect_success_in_turn(const Outcome &result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    if (!result.err.empty()) {
        EXPECT_EQ(result.err, waiting_line());
    }
}

// A copy of the program (the last word of the command) that any user can
// run, wherever the build tree lies, and the command that runs it.
struct SharedProgram {
    TempDir dir;
    std::vector<std::string> command = ::command;
    SharedProgram() {
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        const fs::path copy = dir.path / fs::path(command.back()).filename();
        fs::copy_file(command.back(), copy);
        command.back() = copy.string();
    }
};

// Runs started together in one directory take turns: each writes its own set
// whole, so the directory ends with exactly the set of one of them, whatever
// could make the lock slip: standard output closed (the descriptor the lock
// might get), a directory that may be written but not read (which cannot be
// opened to lock it), a planted entry where a lock file might go.
TEST(Concurrent, RunsInOneDirectoryLeaveOneWholeSet) {
    struct Case {
        const char *what;
        Stdout stdout_as = Stdout::Captured;
        bool write_only = false;       // mode 0300, run by an unprivileged owner
        const char *planted = nullptr; // a directory of this name, left as it was
    };
    std::vector<Case> cases = {
        {"standard output captured"},
        {"standard output closed", Stdout::Closed},
        {"beside a planted .ratiogen.lock directory", Stdout::Captured, false, ".ratiogen.lock"},
    };
    // The user and the mode are Linux's; Wine refuses a prefix its user does not own.
    if (platform == Platform::Linux)
        cases.push_back({"in a directory that may be written but not read", Stdout::Captured, true});
    constexpr unsigned runs = 4, trials = 5;
    std::optional<SharedProgram> shared;
    for (const Case &c : cases) {
        for (unsigned trial = 0; trial < trials; trial++) {
            SCOPED_TRACE(std::string(c.what) + ", trial " + std::to_string(trial));
            const TempDir top;
            fs::path dir = top.path;
            Launch how;
            how.stdout_as = c.stdout_as;
            std::vector<std::string> program = command;
            if (c.write_only) {
                dir = top.path / "write-only";
                fs::create_directory(dir);
                fs::permissions(top.path, fs::perms::others_exec | fs::perms::group_exec,
                                fs::perm_options::add);
                if (geteuid() == 0) {
                    how.user = user_id("nobody");
                    ASSERT_EQ(chown(dir.c_str(), *how.user, static_cast<gid_t>(-1)), 0);
                    if (!shared)
                        shared.emplace();
                    program = shared->command;
                }
                fs::permissions(dir, fs::perms::owner_write | fs::perms::owner_exec);
            }
            if (c.planted)
                fs::create_directory(dir / c.planted);
            std::vector<std::unique_ptr<Process>> started;
            for (unsigned seed = 1; seed <= runs; seed++)
                started.push_back(std::make_unique<Process>(
                    with_arguments({"--seed", std::to_string(100 * trial + seed)}, program), dir, how));
            for (const auto &process : started)
                expect_success_in_turn(process->wait());
            fs::permissions(dir, fs::perms::owner_all); // readable again, to look and to clean up
            Entries left = entries(dir);
            if (c.planted) {
                EXPECT_EQ(left.erase(c.planted), 1u) << c.planted << " is gone";
            }
            unsigned matches = 0;
            for (unsigned seed = 1; seed <= runs; seed++)
                matches += left == files_from_seed(100 * trial + seed);
            EXPECT_EQ(matches, 1u) << "the directory holds " << left.size() << " files of no one run";
        }
    }
}

// A run that finds the lock held waits, says so once, and writes its own set
// once the other run is done: stopped (Ctrl-Z, a hung mount), that can be long.
TEST(Concurrent, ARunThatWaitsSaysSoOnce) {
    const TempDir dir;
    const std::unique_ptr<Process> holder = stopped_run(dir.path, 1);
    Process waiting(with_arguments({"--seed", "2"}), dir.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(waiting.running()) << "it did not wait";
    holder->signal(SIGCONT);
    expect_silent_success(holder->wait());
    const Outcome waited = waiting.wait();
    EXPECT_EQ(waited.status, 0);
    EXPECT_EQ(waited.err, waiting_line());
    EXPECT_EQ(entries(dir.path), files_from_seed(2));
}

// The system drops a killed run's lock, however far it got: the next run is
// not held up, and leaves exactly its own files.
TEST(Concurrent, AKilledRunLeavesNoLock) {
    for (const int after_ms : {0, 20, 60}) {
        SCOPED_TRACE("killed after " + std::to_string(after_ms) + " ms");
        const TempDir dir;
        {
            Process killed(with_arguments({"--seed", "1"}), dir.path);
            std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
            killed.signal(SIGKILL);
            killed.wait();
        }
        expect_silent_success(run(dir.path, {"--seed", "2"}));
        EXPECT_EQ(entries(dir.path), files_from_seed(2));
    }
}

// An export from dir into package, stopped while it holds the package: once
// it has begun writing its files, which it does only inside its lock (it
// holds the lock until it ends). Each try starts with no package.
std::unique_ptr<Process> stopped_export(const fs::path &dir, const fs::path &package) {
    for (int tries = 0; tries < 50; tries++) {
        fs::remove_all(package);
        auto started = std::make_unique<Process>(with_arguments({"-e", "icpc", package.string()}), dir);
        const auto writing = [&] {
            std::error_code unknown;
            for (const auto &entry : fs::recursive_directory_iterator(package, unknown))
                if (entry.path().filename().string().find(".ratiogen-") != std::string::npos)
                    return true;
            return false;
        };
        while (started->running() && !writing())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (started->stop())
            return started;
        started->wait();
    }
    throw std::runtime_error("every export ended before it could be stopped");
}

// Exports into one package, from any folder, take turns: one that finds
// another writing there says so once and waits, and exports started together
// leave the package holding one set whole, with its record.
TEST(Concurrent, ExportsIntoOnePackageTakeTurns) {
    const TempDir top;
    const fs::path from_a = top.path / "a", from_b = top.path / "b", package = top.path / "pkg";
    fs::create_directories(from_a);
    fs::create_directories(from_b);
    const Entries set_a = files_from_seed(777), set_b = files_from_seed(778);
    write_entries(from_a, set_a);
    write_entries(from_b, set_b);
    const std::string waiting = "ratiogen: waiting for another export into " + package.string() + newline;
    const auto whole_set = [&] {
        Entries found = tree(package);
        found.erase(metadata_name("icpc"));
        found.erase(record_name);
        return found == exported(set_a, "icpc") || found == exported(set_b, "icpc");
    };
    for (int trial = 0; trial < 5; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Process first(with_arguments({"-e", "icpc", package.string()}), from_a);
        Process second(with_arguments({"-e", "icpc", package.string()}), from_b);
        for (const Outcome &result : {first.wait(), second.wait()}) {
            EXPECT_EQ(result.status, 0) << result.err;
            if (!result.err.empty()) {
                EXPECT_EQ(result.err, waiting);
            }
        }
        EXPECT_TRUE(whole_set()) << "the package mixes two sets";
    }
    const std::unique_ptr<Process> holder = stopped_export(from_a, package);
    Process next(with_arguments({"-e", "icpc", package.string()}), from_b);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(next.running()) << "it did not wait";
    holder->signal(SIGCONT);
    EXPECT_EQ(holder->wait().status, 0);
    const Outcome waited = next.wait();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(waited.err, waiting);
    Entries found = tree(package);
    found.erase(metadata_name("icpc"));
    found.erase(record_name);
    EXPECT_EQ(found, exported(set_b, "icpc"));
}

// A check of a package waits for an export writing it, and then reads the
// package that export left whole.
TEST(Concurrent, APackageCheckWaitsForAnExport) {
    const TempDir top;
    const fs::path from = top.path / "a", package = top.path / "pkg";
    fs::create_directories(from);
    write_entries(from, files_from_seed(777));
    const std::unique_ptr<Process> holder = stopped_export(from, package);
    Process check(with_arguments({"--check=icpc", package.string()}), top.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(check.running()) << "it did not wait";
    holder->signal(SIGCONT);
    EXPECT_EQ(holder->wait().status, 0);
    const Outcome checked = check.wait();
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "ratiogen: waiting for an export into " + package.string() + newline);
}

// A check or an export that cannot open the first test's file to lock the set
// says so, as where the system refuses the lock, and reports the file.
TEST(FailingLock, AnUnopenableFirstTestIsSaid) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root, to run as another user";
    const SharedProgram program;
    const TempDir dir;
    fs::permissions(dir.path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    write_entries(dir.path, files_from_seed(3));
    ASSERT_EQ(chmod((dir.path / in_name(first_test)).c_str(), 0), 0);
    Launch how;
    how.user = user_id("nobody");
    const Outcome result =
        Process(with_arguments({"--export=icpc", "pkg"}, program.command), dir.path, how).wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ratiogen: cannot lock this directory: " + in_name(first_test) +
                              ": Permission denied; a run here at the same "
                              "time could change the files while they are read" +
                              newline + "ratiogen: " + in_name(first_test) + ": Permission denied" + newline);
}

// Where the file system refuses every lock, a run says once that it cannot
// take its turn, and writes its set all the same; a check says so too, and
// its verdict stands.
TEST(FailingLock, WarnsOnceAndGoesOn) {
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    const std::string unlocked = "ratiogen: cannot lock this directory (No locks available); ";
    const std::string warning =
        unlocked + "a run here at the same time would mix its files with these" + newline;
    const TempDir backing;
    Outcome written, checked;
    {
        const FaultyMount mount(backing.path, "", "lock");
        written = run(mount.point.path, {"--seed", "3"});
        checked = run(mount.point.path, {"--check", "--seed", "3"});
    }
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, warning);
    EXPECT_EQ(entries(backing.path), files_from_seed(3));
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err,
              unlocked + "a run here at the same time could change the files while they are read" + newline);
    EXPECT_EQ(checked.out, check_report(files_from_seed(3), "seed: 3"));
}

} // namespace
