// Keeps runs in one directory from writing their files into each other, and
// a check from reading a set that a run is still writing.
#pragma once

#include <string>

enum class Turn { Write, Read };

// The set in the current directory held by this run or check. Made, it
// waits until no run holds the set (and, to write, no check), then holds
// it, saying so on standard error when it has to wait. The lock is on the
// first test's input file, which every run opens for writing anyway, so a
// run that can write its files can lock them. The file that a run cannot
// open there is reported as the files are; a check that cannot open it
// reads without the lock, and says so unless the file is missing. Where the
// file system refuses locks, it says so and goes on.
class DirectoryLock {
  public:
    explicit DirectoryLock(Turn turn);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock &) = delete;
    DirectoryLock &operator=(const DirectoryLock &) = delete;
    // Lets the next run in once this run's files are complete. A run that
    // ends otherwise is let go by the system when the process ends.
    void release();

  private:
    int held = -1; // the first test's input file, locked
};

// Holds the package in the folder dir for this export alone, from before it
// reads what is there until the process ends: a second export into it, from
// any folder, waits and says so. The lock is on the folder itself, so that
// the package holds no file of its own for it. Where the system refuses the
// lock, it says so and goes on.
// The check of a package takes it shared, Turn::Read (on Windows, where a
// mutex stands for the folder, alone): it waits only for an export.
void lock_package(const std::string &dir, Turn turn = Turn::Write);
