// The files of a run, all written through standard output, and the one path
// for what the program says on standard error: its failures, a check's
// faults, and the lock's notes.
#pragma once

#include <map>
#include <string>

// Name of the file standard output is on, as error messages give it.
extern char infile[128];

// Says "ratiogen: what" on standard error.
void complain(const std::string &what);

// Names the file and the reason on standard error, and exits with 1.
[[noreturn]] void fail(const std::string &name, const std::string &reason);

// Names infile and the system's reason, and exits with 1.
[[noreturn]] void fail();

// Names infile, which could not be opened, and why (the failure given, or
// the one errno tells), or says that the current directory is gone. Exits
// with 1.
[[noreturn]] void fail_to_open(const std::string &failure = "");

// Moves standard output onto the file named in infile, created or emptied.
// Anything but a regular file there is a failure, found without waiting: a
// FIFO with no reader would otherwise hold the run for ever.
void open_output();

// Hands what is buffered for the current file to the system.
void flush();

// Makes sure the current file was written whole before standard output moves on.
void complete();

// Makes sure the last file was written whole, and closes it.
void finish();

// From here on the files are kept in memory, byte for byte as the target
// platform stores them, and standard output is left alone, until finish().
void keep_in_memory();

// The files kept in memory since keep_in_memory(), by name.
const std::map<std::string, std::string> &kept_files();

// Writes text to standard output, failing as a file does when it is lost (a
// full device, a closed standard output); finish() closes it.
void print(const std::string &text);
