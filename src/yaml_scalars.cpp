/*
 * Turns a libyaml scalar event into a Value, then a Value into a whole number. scalar_value lets
 * an explicit tag decide, hands plain text to resolve_plain and keeps the rest as strings.
 * resolve_plain tries the forms in a fixed order, bool, real, whole number, null, and falls back
 * to text; is_float and is_int only judge the form, and the value is worked out after them. int_of
 * is the second step, where a string that resolve_plain left alone can still give a number.
 */
#include "yaml_scalars.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>

namespace {

// A whole number in the YAML 1.1 forms, underscores and all: binary, octal,
// decimal, hexadecimal and base 60. None for another text, or a value too
// large to be a count.
std::optional<long long> yaml_int(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    long long sign = 1;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        sign = text[0] == '-' ? -1 : 1;
        text.erase(0, 1);
    }
    int base = 10;
    size_t start = 0;
    // "0b101" is read from its third character in base 2 and gives 5, "017" from its second in
    // base 8 and gives 15. A lone "0" stays decimal.
    if (text.compare(0, 2, "0b") == 0)
        base = 2, start = 2;
    else if (text.compare(0, 2, "0x") == 0)
        base = 16, start = 2;
    else if (text.size() > 1 && text[0] == '0' && text.find(':') == std::string::npos)
        base = 8, start = 1;
    long long value = 0;
    long long digit_value = 0;
    for (size_t i = start; i <= text.size(); i++) {
        // The end of the text closes the last part as a colon would: "1:30" gives 1, then 1 * 60 +
        // 30 = 90.
        if (i == text.size() || text[i] == ':') { // base 60 takes each part as a digit
            value = text.find(':') == std::string::npos ? digit_value : value * 60 + digit_value;
            digit_value = 0;
            continue;
        }
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const int digit = c >= 'a' ? c - 'a' + 10 : c - '0';
        digit_value = digit_value * base + digit;
        // Checked at each digit, before the next multiplication: one more hexadecimal digit after
        // 2^30 gives at most 2^34 + 15, far inside long long.
        if (digit_value > largest_count || value > largest_count)
            return std::nullopt;
    }
    return sign * value;
}

// Whether text is one or more of chars.
bool made_of(std::string_view text, std::string_view chars) {
    // Refusing empty text matters to the callers: it is why "0x" with nothing after it is no
    // number.
    return !text.empty() && text.find_first_not_of(chars) == std::string_view::npos;
}

constexpr std::string_view digits_ = "0123456789_";

// The text after one sign, where it has one.
std::string_view unsigned_part(std::string_view text) {
    return !text.empty() && (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
}

// Digits and underscores, a first digit not 0, then ":" and one or two
// digits of base 60 once or more: "1:30".
bool is_base60(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || !made_of(text.substr(0, colon), digits_) || text[0] == '0' ||
        text[0] == '_')
        return false;
    // start may equal the size, so that a colon at the end yields an empty part and is refused:
    // "1:" fails there, "1:60" on its first digit past 5.
    for (size_t start = colon + 1; start <= text.size();) {
        const size_t end = std::min(text.find(':', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (part.empty() || part.size() > 2 || !made_of(part, "0123456789") ||
            (part.size() == 2 && part[0] > '5'))
            return false;
        start = end + 1;
    }
    return true;
}

// YAML 1.1's forms of a whole number: [-+]?0b[0-1_]+, [-+]?0[0-7_]+,
// [-+]?(0|[1-9][0-9_]*), [-+]?0x[0-9a-fA-F_]+ and base 60.
bool is_int(std::string_view text) {
    const std::string_view number = unsigned_part(text);
    if (number.substr(0, 2) == "0b")
        return made_of(number.substr(2), "01_");
    if (number.substr(0, 2) == "0x")
        return made_of(number.substr(2), "0123456789abcdefABCDEF_");
    if (number == "0")
        return true;
    // Returns either way, so "08", which is not octal, never reaches the decimal test below and
    // stays a string.
    if (!number.empty() && number[0] == '0')
        return made_of(number.substr(1), "01234567_");
    if (number.empty() || number[0] < '1' || number[0] > '9')
        return false;
    return made_of(number, digits_) || is_base60(number);
}

// Digits and underscores, then an exponent or none: [0-9_]*([eE][-+][0-9]+)?
bool is_fraction(std::string_view text, bool needs_digits) {
    const size_t exponent = text.find_first_of("eE");
    const std::string_view digits = text.substr(0, exponent);
    if ((needs_digits || !digits.empty()) && !made_of(digits, digits_))
        return false;
    if (exponent == std::string_view::npos)
        return true;
    // The exponent needs its sign: "1.5e+3" is a real number, "1.5e3" a string.
    const std::string_view power = text.substr(exponent + 1);
    return power.size() > 1 && (power[0] == '-' || power[0] == '+') && made_of(power.substr(1), "0123456789");
}

// YAML 1.1's forms of a real number: [-+]?[0-9][0-9_]*\.[0-9_]*(exponent)?,
// \.[0-9_]+(exponent)?, base 60 with a fraction, infinities and NaN.
bool is_float(std::string_view text) {
    if (text == ".nan" || text == ".NaN" || text == ".NAN")
        return true;
    if (text[0] == '.')
        return is_fraction(text.substr(1), true);
    const std::string_view number = unsigned_part(text);
    if (number == ".inf" || number == ".Inf" || number == ".INF")
        return true;
    // Without a dot nothing here is real, so "1e+5" ends up as text.
    const size_t dot = number.find('.');
    if (number.empty() || number[0] < '0' || number[0] > '9' || dot == std::string_view::npos)
        return false;
    const std::string_view whole = number.substr(0, dot), fraction = number.substr(dot + 1);
    if (made_of(whole, digits_))
        return is_fraction(fraction, false);
    return is_base60(whole) && (fraction.empty() || made_of(fraction, digits_));
}

// A plain scalar as the loader resolves it by its text alone.
Value resolve_plain(const std::string &text) {
    static const std::set<std::string> bools = {"yes",  "Yes",  "YES",  "no",    "No",    "NO",
                                                "true", "True", "TRUE", "false", "False", "FALSE",
                                                "on",   "On",   "ON",   "off",   "Off",   "OFF"};
    static const std::set<std::string> nulls = {"~", "null", "Null", "NULL", ""};
    Value value;
    if (bools.count(text) != 0) {
        value.kind = Value::Bool;
        // The true words start with y, t or o, but "off" shares its o with "on" and has to be
        // excluded by name.
        value.number =
            std::strchr("yYtToO", text[0]) != nullptr && text != "off" && text != "Off" && text != "OFF";
    } else if (is_float(text)) {
        value.kind = Value::Real;
        // strtod would stop at an underscore: "1_000.5" must become "1000.5" first.
        std::string digits = text;
        digits.erase(std::remove(digits.begin(), digits.end(), '_'), digits.end());
        value.real = digits.find("nan") != std::string::npos || digits.find("NaN") != std::string::npos ||
                             digits.find("NAN") != std::string::npos
                         ? NAN
                     : digits.find_first_of("iI") != std::string::npos
                         ? (digits[0] == '-' ? -INFINITY : INFINITY)
                         : std::strtod(digits.c_str(), nullptr);
    } else if (is_int(text)) {
        const std::optional<long long> number = yaml_int(text);
        // A whole number past the limit becomes Other rather than Text, so int_of gives none for
        // it.
        value.kind = number ? Value::Number : Value::Other;
        value.number = number.value_or(0);
    } else if (nulls.count(text) != 0) {
        value.kind = Value::None;
    } else {
        value.kind = Value::Text;
        value.text = text;
    }
    return value;
}

// Decimal digits as Python's int() reads them: spaces around, a sign, and
// single underscores between digits.
bool is_decimal_text(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos)
        return false;
    text = unsigned_part(text.substr(start, text.find_last_not_of(" \t\n\r\f\v") - start + 1));
    // made_of goes first because a lone sign leaves empty text, on which front and back are
    // undefined.
    return made_of(text, digits_) && text.front() != '_' && text.back() != '_' &&
           text.find("__") == std::string_view::npos;
}

} // namespace

Value scalar_value(const yaml_event_t &event) {
    // Copied by length, since a quoted scalar may hold a NUL byte, and so that the Value does not
    // depend on the event's memory.
    const std::string text(reinterpret_cast<const char *>(event.data.scalar.value), event.data.scalar.length);
    const char *tag = reinterpret_cast<const char *>(event.data.scalar.tag);
    const std::string standard = "tag:yaml.org,2002:";
    if (tag != nullptr && std::strcmp(tag, "!") != 0) {
        const std::string named(tag);
        if (named == standard + "str")
            return {Value::Text, 0, 0, text};
        if (named == standard + "int") {
            const std::optional<long long> number = yaml_int(text);
            return {number ? Value::Number : Value::Other, number.value_or(0), 0, ""};
        }
        return {};
    }
    // Quoting changes the number: a plain 010 is octal and gives 8, while "010" in quotes stays
    // text, which int_of reads as 10.
    if (event.data.scalar.plain_implicit)
        return resolve_plain(text);
    return {Value::Text, 0, 0, text};
}

std::optional<long long> int_of(const Value &value) {
    switch (value.kind) {
    case Value::Number:
    case Value::Bool:
        return value.number;
    case Value::Real:
        // Tested before the cast, which is undefined for NaN, infinities and values outside long
        // long. The cast then cuts toward zero: 2.9 gives 2, -2.9 gives -2.
        if (!std::isfinite(value.real) || std::fabs(value.real) > largest_count)
            return std::nullopt;
        return static_cast<long long>(value.real);
    case Value::Text: {
        if (!is_decimal_text(value.text))
            return std::nullopt;
        std::string digits;
        // Drops what stoll would stop at or does not need, spaces, underscores and a plus: "
        // +1_000 " leaves "1000".
        for (const char c : value.text)
            if ((c >= '0' && c <= '9') || c == '-')
                digits += c;
        // Ten characters at most, a minus included, keep stoll from overflowing, and
        // is_decimal_text has made sure of a digit, without which it would throw.
        return digits.size() > 10 ? std::nullopt : std::optional<long long>(std::stoll(digits));
    }
    default:
        return std::nullopt;
    }
}
