/*
 * Turns a golden metadata file into a regular expression by escaping its text first and then
 * filling its placeholders, so that only the UUID matches loosely.
 */
#include "golden.h"

#include <regex>

#include "harness.h"

std::string expected_metadata(const std::string &format, const std::string &metadata, const std::string &text,
                              const std::string &database_name, int count) {
    const fs::path beside_program = fs::read_symlink("/proc/self/exe").parent_path();
    std::string pattern = regex_literal(read_file(beside_program / "metadata" / (format + "." + metadata)));
    const auto fill = [&](const std::string &placeholder, const std::string &with) {
        // The search resumes after the inserted text, so a package name that itself holds the
        // placeholder is not filled again without end.
        for (size_t at = pattern.find(placeholder); at != std::string::npos;
             at = pattern.find(placeholder, at + with.size()))
            pattern.replace(at, placeholder.size(), with);
    };
    fill("@TEXT@", regex_literal(text));
    fill("@DATABASE_NAME@", regex_literal(database_name));
    fill("@COUNT@", std::to_string(count));
    fill("@UUID@", "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return pattern;
}
