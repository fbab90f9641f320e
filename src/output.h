// The files of a run, all written through standard output, and the one way
// out when one of them cannot be.
#pragma once

#include <map>
#include <string>

// Name of the file standard output is on, as error messages give it.
extern char infile[128];

// Names infile and the system's reason on standard error, and exits with 1.
[[noreturn]] void fail();

// Moves standard output onto the file named in infile.
void open_output();

// Hands what is buffered for the current file to the system.
void flush();

// Makes sure the current file was written whole before standard output moves on.
void complete();

// Makes sure the last file was written whole, and closes it.
void finish();

// From here on the files are kept in memory, byte for byte as this platform
// writes them, and standard output is left alone.
void keep_in_memory();

// The files kept in memory, by name.
const std::map<std::string, std::string> &kept_files();

// Writes text to standard output and closes it, failing as a file does when
// the text is lost (a full device, a closed standard output).
void print(const std::string &text);
