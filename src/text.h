// Text as the program reads and quotes it: decimal numbers, and the words
// and file contents that messages quote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of text where it is decimal digits alone (no sign, no space),
// as large as it is, or the largest 64-bit value where it is larger; none
// for anything else, the empty text included. Callers set their own bounds.
std::optional<std::uint64_t> decimal(std::string_view text);

// How long a quoted text may be before it is cut, with "..." after it.
constexpr size_t quoted_length = 40;

// Text from a file, shown as it is where it is printable, in double quotes,
// its first quoted_length bytes: control characters and bytes outside
// ASCII as C escapes.
std::string quoted(const std::string &text);

// The word of the command line, in single quotes, its first quoted_length
// characters whole (a UTF-8 character is not cut).
std::string quoted_word(const std::string &word);
