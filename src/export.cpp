#include "export.h"

#include <cerrno>
#include <vector>

#include "check.h"
#include "os.h"
#include "output.h"
#include "platform.h"
#include "set.h"

namespace {

const Layout layouts[] = {
    {"icpc", {"data/secret/", ".in"}, {"data/secret/", ".ans"}, 0},
    {"polygon", {"tests/", ""}, {"tests/", ".a"}, 0},
    {"cms", {"input/input", ".txt"}, {"output/output", ".txt"}, -1},
};

std::string name_of(const Named &file, int number) {
    return file.before + std::to_string(number) + file.after;
}

std::string folder_of(const std::string &path) { return path.substr(0, path.rfind('/')); }

// The path of a file of the layout, under dir as it was typed.
std::string under(const std::string &dir, const std::string &relative) {
    size_t end = dir.size();
    while (end > 1 && is_separator(dir[end - 1]))
        end--;
    return dir.substr(0, end) + (is_separator(dir[end - 1]) ? "" : "/") + relative;
}

// Makes the folder and those it lies in, as mkdir -p does: one that exists
// is taken as it is, and the first that cannot be made is named.
void make_folders(const std::string &path) {
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && !is_separator(path[at]))
            continue;
        const std::string folder = path.substr(0, at);
        if (is_separator(folder.back()) || folder.back() == ':') // a doubled separator, a drive
            continue;
        if (make_folder(folder) == 0 || errno == EEXIST)
            continue;
        const std::string reason = system_reason();
        if (!is_folder(folder))
            fail(folder, reason);
    }
}

// Writes bytes as the file at path, whole or not at all: into a new file
// beside it, renamed over it once written and closed without error. The new
// file is opened as the program's own files are, 0666 less the umask.
void write_whole(const std::string &path, const std::string &bytes) {
    const size_t slash = path.rfind('/') + 1;
    std::string temporary;
    int file = -1;
    for (unsigned attempt = 0; file < 0; attempt++) {
        temporary = path.substr(0, slash) + "." + path.substr(slash) + ".ratiogen-" +
                    std::to_string(process_id()) + "-" + std::to_string(attempt);
        file = create_new(temporary);
        if (file < 0 && errno != EEXIST)
            fail(path, system_reason());
    }
    std::string reason = write_and_close(file, bytes);
    if (reason.empty())
        reason = replace(temporary, path);
    if (!reason.empty()) {
        remove_file(temporary);
        fail(path, reason);
    }
}

// The input file as judges read it: every line ending in LF.
std::string with_lf(const std::string &input) {
    const std::string newline = stored_newline();
    std::string text;
    for (size_t at = 0; at < input.size();) {
        const size_t end = input.find(newline, at);
        text.append(input, at, end - at).append("\n");
        at = end + newline.size();
    }
    return text;
}

} // namespace

const Layout *layout_named(const std::string &format) {
    for (const Layout &layout : layouts)
        if (format == layout.format)
            return &layout;
    return nullptr;
}

std::string layout_names() {
    std::string names;
    for (const Layout &layout : layouts)
        names += std::string(names.empty() ? "" : ", ") + layout.format;
    return names;
}

void export_set(const Layout &layout, const std::string &dir) {
    std::vector<std::string> folders; // in the order first written into
    for (const Named &file : {layout.input, layout.answer}) {
        const std::string folder = under(dir, folder_of(file.before));
        if (folders.empty() || folders.back() != folder)
            folders.push_back(folder);
    }
    for (const std::string &folder : folders)
        make_folders(folder);
    for (int N = first_test; N <= last_test; N++) {
        const int number = N + layout.offset;
        write_whole(under(dir, name_of(layout.input, number)), with_lf(checked_file(in_name(N))));
        write_whole(under(dir, name_of(layout.answer, number)), checked_file(out_name(N)) + "\n");
    }
    std::string written = std::to_string(test_count) + " tests written to " + folders.front();
    if (folders.size() > 1)
        written += " and " + folders.back();
    print(written + "\n");
}
