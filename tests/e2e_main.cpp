// The end-to-end tests' program: each test runs the program under test as a
// process in a fresh temporary directory and checks what it leaves there.
//
// Usage: e2e_test linux|windows COMMAND...
// the platform the program is built for, which sets its line ending and the C
// runtime's generator it draws from, then the command that runs it (a launcher
// such as wine, if any, then the program). It exits with 77, for a skipped
// test, when a word of the command or a tool a test needs is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e.h"
#include "model.h"

std::vector<std::string> command; // what runs the program

std::vector<std::string> with_arguments(const std::vector<std::string> &arguments,
                                        const std::vector<std::string> &program) {
    std::vector<std::string> words = program;
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

// Under a loaded CI machine, Wine was once seen to end the program with
// status 1 and no word on either stream, which the program never does: each of
// its failures says why on standard error. Such a run is said and run again,
// twice at most, so that a program that did fail so still fails the test.
Outcome run(const fs::path &dir, const std::vector<std::string> &arguments, const Launch &how) {
    for (int tries = 1;; tries++) {
        Outcome result = Process(with_arguments(arguments), dir, how).wait();
        const bool no_word = result.status == 1 && result.out.empty() && result.err.empty();
        if (platform != Platform::Windows || !no_word || tries == 3)
            return result;
        std::printf("note: the program ended with status 1 and no word under Wine; running it again\n");
    }
}

// A launcher that runs the program under strace with these options, a
// sanitizer build's leak check off: it cannot run in a traced process.
std::vector<std::string> under_strace(const std::vector<std::string> &options) {
    std::vector<std::string> words = {"env", "LSAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq"};
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

void expect_silent_success(const Outcome &result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

std::unique_ptr<Process> stopped_run(const fs::path &dir, unsigned seed) {
    const fs::path first = dir / in_name(first_test), last = dir / out_name(last_test);
    for (int tries = 0; tries < 20; tries++) {
        for (const fs::directory_entry &entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        auto started = std::make_unique<Process>(with_arguments({"--seed", std::to_string(seed)}), dir);
        std::error_code unknown;
        while (started->running() && !(fs::exists(first) && fs::file_size(first, unknown) > 0))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const bool stopped = started->stop();
        if (stopped && !fs::exists(last))
            return started;
        if (stopped)
            started->signal(SIGCONT);
        expect_silent_success(started->wait());
    }
    throw std::runtime_error("every run ended before it could be stopped");
}

namespace {

constexpr int skipped = 77; // what CTest takes for a skipped test

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string target = argc > 1 ? argv[1] : "";
    if (argc < 3 || (target != "linux" && target != "windows")) {
        std::fprintf(stderr, "usage: %s linux|windows COMMAND...\n", argv[0]);
        return 2;
    }
    set_platform(target == "linux" ? Platform::Linux : Platform::Windows);
    // A path is made absolute, since the program runs in another directory.
    for (int i = 2; i < argc; i++) {
        const std::string word = argv[i];
        const bool is_path = word.find('/') != std::string::npos;
        if (is_path ? !fs::exists(word) : !on_path(word)) {
            std::printf("cannot run: %s is missing\n", word.c_str());
            return skipped;
        }
        command.push_back(is_path ? fs::absolute(word).string() : word);
    }
    // Wine's own notes on standard error would break the program's silence.
    if (fs::path(command.front()).filename() == "wine")
        setenv("WINEDEBUG", "-all", 1);
    const int failed = RUN_ALL_TESTS();
    return failed == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? skipped : failed;
}
