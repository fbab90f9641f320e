#include "checksum.h"

#include <cstdio>

#define XXH_INLINE_ALL // the library in this program's own code: no library to ship beside it
#include <xxhash.h>

std::string checksum(const std::string &bytes) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
    std::string hex;
    for (const unsigned char byte : canonical.digest) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}
