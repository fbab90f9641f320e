// The system's calls on this process, the same on Linux and Windows.
#pragma once

#include <cstdio>

// This process's number, which names its temporary files.
unsigned process_id();

// Has a write past a file-size limit fail with EFBIG, which is reported,
// instead of the signal ending the process before it can say which file.
void report_file_size_limit();

// Gives main's argc and argv the command line in UTF-8. On Windows that is
// the wide one, converted: the narrow one has been through the ANSI code
// page, which turns a character it lacks into a look-alike (a full-width 5
// into 5) or '?'. Elsewhere they are left as they are.
void arguments_in_utf8(int &argc, char **&argv);

// Has a standard stream carry bytes as they are: on Windows, no CR added
// before each LF written, nor taken from a CR LF read.
void bytes_as_stored(std::FILE *stream);
