// The files of a run, all written through standard output, and the one way
// out when one of them cannot be.
#pragma once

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
