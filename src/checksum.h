// The checksum of a file's bytes, which an export's record keeps and the
// Windows lock names its mutex by: XXH3's 128 bits, in hexadecimal as
// checksum tools print them.
#pragma once

#include <string>

std::string checksum(const std::string &bytes);
