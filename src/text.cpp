/*
 * Reads decimal numbers, stopping at the largest value instead of wrapping round, and quotes text
 * for messages, cut at quoted_length. The functions share no state; quoted measures its cut in
 * bytes, quoted_word in UTF-8 characters.
 */
#include "text.h"

#include <cctype>
#include <cstdio>

std::optional<std::uint64_t> decimal(std::string_view text) {
    constexpr std::uint64_t largest = UINT64_MAX;
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the multiplication, as unsigned arithmetic would wrap silently. At
        // 1844674407370955161 a digit 5 still fits and a 6 is past. Once at the largest value it
        // stays there, but the loop reads on, so a later letter still gives none.
        const bool past = value > largest / 10 || (value == largest / 10 && digit > largest % 10);
        value = past ? largest : value * 10 + digit;
    }
    return value;
}

// The common control characters read as C escapes, after which a digit is
// plain; any other byte is \xHH, and a hex digit right after that is escaped
// too, so that each escape reads as one byte.
std::string quoted(const std::string &text) {
    std::string out = "\"";
    bool hex_escaped = false;
    for (const char c : text.substr(0, quoted_length)) {
        const auto byte = static_cast<unsigned char>(c);
        const char *named = c == '\t'   ? "\\t"
                            : c == '\r' ? "\\r"
                            : c == '\n' ? "\\n"
                            : c == '\0' ? "\\0"
                                        : nullptr;
        if (named) {
            out += named;
            hex_escaped = false;
            continue;
        }
        // A C hex escape takes in every hex digit after it, so byte 1 followed by "AB" becomes
        // \x01\x41\x42; the flag stays set through such a run.
        if (byte < 0x20 || byte > 0x7e || (hex_escaped && std::isxdigit(byte))) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
            hex_escaped = true;
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
        hex_escaped = false;
    }
    return out + (text.size() > quoted_length ? "\"..." : "\"");
}

std::string quoted_word(const std::string &word) {
    size_t end = 0;
    // Each pass takes one byte and then its continuation bytes (10xxxxxx), so a two-byte letter
    // counts once.
    for (size_t characters = 0; end < word.size() && characters < quoted_length; characters++)
        do
            end++;
        while (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80);
    return "'" + word.substr(0, end) + (end < word.size() ? "'..." : "'");
}
