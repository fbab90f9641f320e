// A file as the program's readers take it, made from bytes in memory.
#pragma once

#include <string>

#include "os.h"

inline FileRead file_of(const std::string &bytes) {
    FileRead file;
    file.exists = true;
    file.bytes = bytes;
    return file;
}
