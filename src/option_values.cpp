/*
 * Converts the typed words of options into numbers, platforms, layouts and directories. The
 * parsers either return a checked value or end in usage, whose exception parse_options turns into
 * the message shown. Number ranges are tested on the 64-bit result before it is narrowed, so a
 * number that is too large is refused and not wrapped.
 */
#include "option_values.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "set_shape.h"
#include "text.h"

void usage(const std::string &problem) { throw UsageProblem{problem}; }

unsigned parse_seed(const std::string &text) {
    const std::optional<std::uint64_t> value = decimal(text);
    // 4294967295 passes and 4294967296 is refused. Since usage does not return, value is known to
    // be set at the cast below.
    if (!value || *value > 4294967295)
        usage("invalid seed " + quoted_word(text) + ": give a number from 0 to 4294967295");
    return static_cast<unsigned>(*value);
}

int parse_first(const std::string &text, const Layout &layout) {
    const std::optional<std::uint64_t> value = decimal(text);
    if (!value || *value < static_cast<std::uint64_t>(layout.lowest) ||
        *value > static_cast<std::uint64_t>(largest_first))
        usage("invalid first number " + quoted_word(text) + " for " + layout.format +
              ": give a number from " + std::to_string(layout.lowest) + " to " +
              std::to_string(largest_first));
    return static_cast<int>(*value);
}

int parse_test_number(const std::string &text) {
    const std::optional<std::uint64_t> value = decimal(text);
    if (!value || *value < static_cast<std::uint64_t>(first_test) ||
        *value > static_cast<std::uint64_t>(last_test))
        usage("invalid test number " + quoted_word(text) + ": give a number from " +
              std::to_string(first_test) + " to " + std::to_string(last_test));
    return static_cast<int>(*value);
}

#ifdef _WIN32
bool asks_for_help(const char *word) { return std::strcmp(word, "/?") == 0; }
#else
bool asks_for_help(const char *) { return false; }
#endif

Platform platform_named(const std::string &name) {
    if (name == "linux")
        return Platform::Linux;
    if (name == "windows")
        return Platform::Windows;
    // No return has to follow, because usage is declared noreturn.
    usage("unknown platform " + quoted_word(name) + "; one of linux, windows");
}

const Layout *layout_of(const std::string &name, const char *what) {
    const Layout *layout = layout_named(name);
    if (!layout)
        usage(std::string("unknown ") + what + " format " + quoted_word(name) + "; one of " + layout_names());
    return layout;
}

std::string directory(std::vector<std::string> &operands, const std::string &needed,
                      const std::string &empty) {
    if (operands.empty())
        usage(needed);
    if (operands.front().empty())
        usage(empty);
    // Copied before the erase destroys it. Of the operands "out extra", out is returned and extra
    // stays in the list, where apply_rules refuses it as unexpected.
    std::string dir = operands.front();
    operands.erase(operands.begin());
    return dir;
}
