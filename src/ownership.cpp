/*
 * Decides which files of a package an export may replace or remove, by comparing the checksum of
 * the bytes on disk with the one the record holds. read_record turns the stored record into a
 * Record or throws a Failure; why_kept and earlier_files take such a Record as the earlier export.
 * why_kept judges one file about to be written, earlier_files gathers those the new export no
 * longer lists. Nothing is removed here: the removals are returned as Change values for the
 * caller.
 */
#include "ownership.h"

#include <algorithm>
#include <set>

#include "checksum.h"
#include "folders.h"
#include "layout.h"
#include "os.h"
#include "output.h"
#include "package.h"
#include "package_folders.h"
#include "set_shape.h"

namespace {

constexpr size_t largest_read = 16u << 20; // past any file an export writes

// The files that belong together: each test's two, then every other file
// the record lists alone.
std::vector<std::vector<std::string>> groups_of(const Record &record) {
    std::vector<std::vector<std::string>> groups;
    std::set<std::string> grouped;
    // A layout the program does not know skips the pairing, and each file then forms a group of
    // its own.
    if (const Layout *layout = layout_named(record.layout))
        for (int number = layout->lowest; number < largest_first + test_count; number++) {
            // One listed file is enough to form the pair, so a group may name a file the record
            // lacks; earlier_files skips that one.
            if (record.files.count(name_of(*layout, layout->input, number)) == 0 &&
                record.files.count(name_of(*layout, layout->answer, number)) == 0)
                continue;
            groups.push_back(
                {name_of(*layout, layout->input, number), name_of(*layout, layout->answer, number)});
            grouped.insert(groups.back().begin(), groups.back().end());
        }
    for (const auto &file : record.files)
        if (grouped.count(file.first) == 0)
            groups.push_back({file.first});
    return groups;
}

// The number of the first line of text that ends in ending, or 0.
int line_ending_in(const std::string &text, const std::string &ending) {
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        line++;
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        // A record stored with CR LF must match too: for "ab\r\n", end is 3 and content 2. The end
        // > at test keeps an empty line from looking at the character before it.
        const size_t content = end > at && text[end - 1] == '\r' ? end - 1 : end;
        if (content - at >= ending.size() &&
            text.compare(content - ending.size(), ending.size(), ending) == 0)
            return line;
        // After a last line without a newline this is one past the size, which ends the loop.
        at = end + 1;
    }
    return 0;
}

// What in a record no export of its layout writes: a file or folder
// elsewhere in the package, or out of it through a link, which the next
// export would remove. "" where it lists only the layout's own.
std::string foreign_entry(const Record &record, const Layout &layout, const std::string &text, int &line) {
    const std::vector<std::string> folders = layout_folders(layout);
    for (const std::string &folder : record.folders)
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            line = line_ending_in(text, "folder: " + folder);
            return "it lists the folder " + folder + ", which no export makes";
        }
    for (const auto &[relative, sum] : record.files)
        if (!written_by_exports(layout, relative)) {
            // The two spaces keep a longer name from matching: "  1.in" is not the ending of a
            // line with "  11.in".
            line = line_ending_in(text, "  " + relative);
            return "it lists " + relative + ", a file no export writes";
        }
    for (const std::string &relative : record.hand_made)
        if (record.files.count(relative) == 0) {
            line = line_ending_in(text, "hand-made: " + relative);
            return "it names " + relative + " hand-made, a file it does not list";
        }
    return "";
}

} // namespace

// Whether an export of the layout writes a file at relative: a test's, or
// the metadata file.
bool written_by_exports(const Layout &layout, const std::string &relative) {
    if (relative == layout.metadata)
        return true;
    for (int number = layout.lowest; number < largest_first + test_count; number++)
        if (relative == name_of(layout, layout.input, number) ||
            relative == name_of(layout, layout.answer, number))
            return true;
    return false;
}

// nullopt means that nothing stands at the name, while an empty file gives an empty string;
// callers rely on the difference.
std::optional<std::string> contents(const std::string &path) {
    std::string failure;
    const Entry entry = entry_at(path, failure);
    if (!failure.empty())
        fail(path, failure);
    if (entry == Entry::None)
        return std::nullopt;
    if (entry == Entry::Folder)
        fail(path, "a directory, not a regular file");
    if (entry == Entry::Other)
        fail(path, "not a regular file");
    const FileRead file = read_at_most(path, largest_read);
    // Must come before the test of file.failure, which would give only the system's reason for a
    // missing file.
    if (entry == Entry::Link && !file.exists)
        fail(path, "a symbolic link to nothing");
    if (!file.failure.empty())
        fail(path, file.failure);
    // Never half a file: none larger is an export's, and none is put back cut short.
    if (!file.whole)
        fail(path,
             "too large: over " + std::to_string(largest_read >> 20) + " MiB, more than an export writes");
    return file.bytes;
}

Record read_record(const std::string &dir) {
    const std::string path = under(dir, record_name);
    const std::optional<std::string> text = contents(path);
    // With nothing listed, why_kept refuses to replace any file whose bytes differ, and
    // earlier_files finds nothing to remove.
    if (!text)
        return {};
    std::string fault;
    int line = 0;
    std::optional<Record> record = parse_record(*text, fault, line);
    if (record && !layout_named(record->layout))
        fault = "it names a layout this program does not know, " + record->layout;
    else if (record)
        fault = foreign_entry(*record, *layout_named(record->layout), *text, line);
    // A line of 0 means there is no line to point at, so the path is named alone.
    if (!record || !fault.empty())
        fail(line > 0 ? path + ":" + std::to_string(line) : path,
             fault + ": move it away to export into " + dir + " afresh");
    return *record;
}

std::string why_kept(const std::string &dir, const Record &earlier, const std::string &relative,
                     const std::optional<std::string> &there, const std::string &bytes) {
    // Tested before the record is consulted: an unlisted file that already holds these bytes loses
    // nothing by the export.
    if (!there || *there == bytes)
        return "";
    const auto listed = earlier.files.find(relative);
    if (listed == earlier.files.end())
        return under(dir, relative) + " is not in " + dir +
               "'s export record (a hand-made test, or an export before 1.5.0)";
    // The checksum is of the bytes there now, not of the new ones, which may well differ.
    if (listed->second != checksum(*there))
        return under(dir, relative) + " was changed after the last export";
    return "";
}

Leftovers earlier_files(const std::string &dir, const Record &earlier, const Record &now,
                        const std::string &metadata) {
    Leftovers left;
    for (const std::vector<std::string> &group : groups_of(earlier)) {
        std::vector<Change> removals;
        std::vector<std::string> changed;
        for (const std::string &relative : group) {
            const auto listed = earlier.files.find(relative);
            // A file skipped here does not hold its partner back, which is then judged alone.
            if (listed == earlier.files.end() || now.files.count(relative) != 0 || relative == metadata)
                continue;
            const std::string path = under(dir, relative);
            const std::optional<std::string> there = contents(path);
            // A file already gone falls through both branches, so it neither needs removal nor
            // keeps its partner.
            if (there && checksum(*there) == listed->second)
                removals.push_back({relative, std::nullopt, there});
            else if (there)
                changed.push_back(path);
        }
        // Removals wait until the whole group is read: with an untouched input and an edited
        // answer, the input's removal is dropped and only the answer is named in kept.
        if (changed.empty())
            left.removals.insert(left.removals.end(), removals.begin(), removals.end());
        left.kept.insert(left.kept.end(), changed.begin(), changed.end());
    }
    return left;
}
