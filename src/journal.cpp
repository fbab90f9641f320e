/*
 * Writes a journal as lines of text and reads such text back. The two directions share the
 * keywords, the order of the fields and the dash for an empty checksum, so a change to one needs
 * the same change in the other. Reading stops at the first line that does not fit and then gives
 * no journal at all.
 */
#include "journal.h"

namespace {

constexpr char heading[] = "# An export of ratiogen into this package, not finished yet: the next\n"
                           "# export finishes it. Each line a file replaced by its temporary, or\n"
                           "# removed, and the XXH3-128 checksum of what it held before (- nothing).\n";

constexpr char nothing[] = "-";

// The fields of a line, split at single spaces.
std::vector<std::string> fields_of(const std::string &line) {
    // Two spaces in a row give an empty field between them, and a name with a space in it adds a
    // field, so the names in a journal must hold none.
    std::vector<std::string> fields;
    for (size_t start = 0; start <= line.size();) {
        const size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

} // namespace

std::string journal_text(const Journal &journal) {
    std::string text = heading;
    text += "layout: " + journal.layout + "\n";
    for (const Step &step : journal.steps) {
        const std::string was = step.was.empty() ? nothing : step.was;
        text += step.temporary.empty()
                    ? "remove " + step.target + " was " + was + "\n"
                    : "replace " + step.target + " by " + step.temporary + " was " + was + "\n";
    }
    return text;
}

std::optional<Journal> parse_journal(const std::string &text, std::string &fault, int &line) {
    Journal journal;
    line = 0;
    for (size_t at = 0; at < text.size();) {
        // Comments and blank lines count too, so that the number is the line's place in the file.
        line++;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            fault = "the journal is cut short: its last line has no newline";
            return std::nullopt;
        }
        const std::string content = text.substr(at, end - at);
        at = end + 1;
        if (content.empty() || content[0] == '#')
            continue;
        const std::vector<std::string> fields = fields_of(content);
        // Called only once the number of fields is known, as it indexes them unchecked.
        const auto was = [&](size_t index) { return fields[index] == nothing ? "" : fields[index]; };
        // A second layout line fails this test and ends as a fault below.
        if (fields.size() == 2 && fields[0] == "layout:" && journal.layout.empty() && !fields[1].empty())
            journal.layout = fields[1];
        else if (fields.size() == 4 && fields[0] == "remove" && fields[2] == "was")
            journal.steps.push_back({fields[1], "", was(3)});
        else if (fields.size() == 6 && fields[0] == "replace" && fields[2] == "by" && fields[4] == "was")
            journal.steps.push_back({fields[1], fields[3], was(5)});
        else {
            fault = "expected a line of the journal, found one it never holds";
            return std::nullopt;
        }
    }
    // Reached by an empty text or one of comments alone, for instance.
    if (journal.layout.empty()) {
        fault = "the journal names no layout";
        line = 0;
        return std::nullopt;
    }
    return journal;
}
