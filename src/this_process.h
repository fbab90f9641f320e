// The system's calls on this process, the same on Linux and Windows.
#pragma once

// This process's number, which names its temporary files.
unsigned process_id();

// Has a write past a file-size limit fail with EFBIG, which is reported,
// instead of the signal ending the process before it can say which file.
void report_file_size_limit();
