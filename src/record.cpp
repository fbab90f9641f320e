/*
 * Turns an export's record into text and back, one fact to a line. Writing copies the fields as
 * they are and escapes nothing, while reading takes a line only where it matches a known form and
 * gives up at the first that does not. The two must change together, since a kind of line that
 * only the writer knows would make the next reading fail.
 */
#include "record.h"

#include "text.h"

namespace {

constexpr char heading[] = "# What ratiogen's last export wrote into this package, and the XXH3-128\n"
                           "# checksum of each file's bytes. The next export reads it to replace\n"
                           "# these files whole, and never a file of the setter's.\n";

constexpr size_t checksum_size = 32;

bool is_checksum(const std::string &text) {
    return text.size() == checksum_size && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The path under the package's directory as an export writes one: relative,
// with / between components, none of them empty, "." or "..".
bool is_package_path(const std::string &path) {
    if (path.empty() || path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
        return false;
    // Going on while start equals the size catches a closing slash: for data/ the second round
    // starts at 5, finds an empty component and refuses the path. For data the next start is 5,
    // past the size of 4, and the loop ends.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string record_text(const Record &record) {
    std::string text = heading;
    text += "layout: " + record.layout + "\nfirst: " + std::to_string(record.first) +
            "\nplatform: " + record.platform + "\nseed: " + record.seed + "\n";
    for (const std::string &folder : record.folders)
        text += "folder: " + folder + "\n";
    // The two spaces after the checksum are what parse_record looks for at offset 32.
    for (const auto &[path, sum] : record.files)
        text.append(sum).append("  ").append(path).append("\n");
    for (const std::string &path : record.hand_made)
        text += "hand-made: " + path + "\n";
    return text;
}

std::optional<Record> parse_record(const std::string &text, std::string &fault, int &line) {
    Record record;
    bool has_first = false;
    line = 0;
    for (size_t at = 0; at < text.size();) {
        line++;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            fault = "the record is cut short: its last line has no newline";
            return std::nullopt;
        }
        // The record that git or an editor gave CR LF line endings reads the same.
        const std::string content = text.substr(at, end - at - (end > at && text[end - 1] == '\r' ? 1 : 0));
        at = end + 1;
        // Only the first colon and space split a line, so a value may hold more of them. A line
        // without them is all key, as a checksum line is, since no accepted path holds a colon.
        const size_t colon = content.find(": ");
        const std::string key = content.substr(0, colon),
                          value = colon == std::string::npos ? "" : content.substr(colon + 2);
        if (content.empty() || content[0] == '#')
            continue;
        // A failed condition passes the line on down the chain, so a second layout or first line,
        // or a path with a .. in it, ends at the fault below. In the last condition the checksum
        // test has to come first: it proves that 32 characters are there, and compare throws on an
        // offset past the end.
        if (key == "layout" && record.layout.empty() && !value.empty())
            record.layout = value;
        else if (key == "first" && !has_first && value.size() <= 2 && decimal(value)) {
            // The value has at most two characters, so the cast to int loses nothing.
            record.first = static_cast<int>(*decimal(value));
            has_first = true;
        } else if (key == "platform" && (value == "linux" || value == "windows"))
            record.platform = value;
        else if (key == "seed")
            record.seed = value;
        else if (key == "folder" && is_package_path(value))
            record.folders.push_back(value);
        else if (key == "hand-made" && is_package_path(value))
            record.hand_made.insert(value);
        else if (is_checksum(content.substr(0, checksum_size)) &&
                 content.compare(checksum_size, 2, "  ") == 0 &&
                 is_package_path(content.substr(checksum_size + 2)))
            record.files[content.substr(checksum_size + 2)] = content.substr(0, checksum_size);
        else {
            fault = "expected a line of the record, found one it never holds";
            return std::nullopt;
        }
    }
    // A missing seed line is accepted and leaves the seed empty. The line goes back to 0 because
    // what is absent has no line to point at.
    if (record.layout.empty() || !has_first || record.platform.empty()) {
        fault = "the record names no layout, first number or platform";
        line = 0;
        return std::nullopt;
    }
    return record;
}
