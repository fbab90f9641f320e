// Where a run's files go, and the one path for what the program says on
// standard error (its failures, a check's faults, the lock's notes) and on
// standard output.
#pragma once

#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "platform.h"

// Says "ratiogen: what" on standard error.
void complain(const std::string &what);

// What stops the program: a file it could not read or write, and why
// ("pkg/data: Permission denied"). main says it and exits with 1.
struct Failure {
    std::string said;
};

// Stops the program with a Failure naming the file and the reason.
[[noreturn]] void fail(const std::string &name, const std::string &reason);

// Stops the program naming the file that could not be opened and why (the
// failure given, or the one errno tells), or saying that the current
// directory is gone.
[[noreturn]] void fail_to_open(const std::string &name, const std::string &failure = "");

// Writes text to standard output, failing as a file does when it is lost (a
// full device, a closed standard output).
void print(const std::string &text);

// Makes sure all that was printed reached standard output, and closes it.
void close_standard_output();

// Where write_set puts its files: it writes each into the sink's stream,
// which open_file() moves onto the file of that name.
class Sink {
  public:
    virtual ~Sink() = default;
    // The stream the files are written into.
    virtual std::ostream &stream() = 0;
    virtual void open_file(const std::string &name) = 0;
    // Hands what is buffered for the current file on.
    virtual void flush_file() = 0;
    // Makes sure the current file was written whole before standard output moves on.
    virtual void complete_file() = 0;
    // Makes sure the last file was written whole, and closes it.
    virtual void finish() = 0;
};

// The files in the current directory, each created or emptied. Anything but
// a regular file at a name is a failure, found without waiting: a FIFO with
// no reader would otherwise hold the run for ever. Any write that fails names
// the file and exits with 1.
class DiskFiles final : public Sink {
  public:
    // The files of the platform's set, opened as it stores them.
    explicit DiskFiles(Platform platform) : platform(platform) {}
    // Standard output, reopened onto each file in turn.
    std::ostream &stream() override;
    void open_file(const std::string &name) override;
    void flush_file() override;
    void complete_file() override;
    void finish() override;

  private:
    Platform platform;
    std::string name; // the file standard output is on
};

// The files kept in memory, byte for byte as the platform stores them,
// written into a stream of its own.
class MemoryFiles final : public Sink {
  public:
    explicit MemoryFiles(Platform platform) : platform(platform) {}
    std::ostream &stream() override { return out; }
    void open_file(const std::string &name) override;
    void flush_file() override {}
    void complete_file() override {}
    void finish() override;

    // The files by name, once finish() has kept the last.
    const std::map<std::string, std::string> &files() const { return kept; }

  private:
    void keep();
    Platform platform;
    std::map<std::string, std::string> kept;
    std::stringbuf memory;
    std::ostream out{&memory};
    std::string *keeping = nullptr; // the file being kept
};
