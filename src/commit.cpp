#include "commit.h"

#include <cerrno>

#include "folders.h"
#include "os.h"
#include "output.h"
#include "text.h"
#include "this_process.h"

// What sets a temporary's name apart: ".NAME.ratiogen-PID-K".
constexpr char temporary_mark[] = ".ratiogen-";

std::string temporary_of(const std::string &path, unsigned attempt) {
    size_t slash = path.size();
    while (slash > 0 && !is_separator(path[slash - 1]))
        slash--;
    return path.substr(0, slash) + "." + path.substr(slash) + temporary_mark + std::to_string(process_id()) +
           "-" + std::to_string(attempt);
}

std::string temporary_for(const std::string &name) {
    const size_t mark = name.rfind(temporary_mark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2)
        return "";
    const std::string numbers = name.substr(mark + sizeof temporary_mark - 1);
    const size_t dash = numbers.find('-');
    const auto digits_only = [](const std::string &text) { return text.size() <= 10 && decimal(text); };
    if (dash == std::string::npos || !digits_only(numbers.substr(0, dash)) ||
        !digits_only(numbers.substr(dash + 1)))
        return "";
    return name.substr(1, mark - 1);
}

namespace {

// Writes bytes into a new file beside path, opened as the program's own
// files are, 0666 less the umask. Returns its path, or "" with the reason;
// a temporary that cannot then be removed is named in the reason.
std::string write_beside(const std::string &path, const std::string &bytes, std::string &reason) {
    std::string temporary;
    int file = -1;
    for (unsigned attempt = 0; file < 0; attempt++) {
        temporary = temporary_of(path, attempt);
        file = create_new(temporary);
        if (file < 0 && errno != EEXIST) {
            reason = system_reason();
            return "";
        }
    }
    reason = write_and_close(file, bytes);
    if (reason.empty())
        return temporary;
    if (!remove_file(temporary))
        reason += "; " + temporary + " is left";
    return "";
}

// Puts a file back as it was before its change. Returns the reason it could
// not, or an empty string.
std::string put_back(const Change &change) {
    if (!change.was)
        return remove_file(change.path) ? "" : system_reason();
    std::string reason;
    const std::string temporary = write_beside(change.path, *change.was, reason);
    if (temporary.empty())
        return reason;
    reason = replace(temporary, change.path);
    if (!reason.empty())
        remove_file(temporary);
    return reason;
}

// Stops the commit at path for reason: removes the temporaries not renamed
// yet, puts back the first done changes, names each file that is left
// changed, and exits with 1.
[[noreturn]] void undo(const std::vector<Change> &changes, size_t done,
                       const std::vector<std::string> &temporaries, const std::string &path,
                       std::string reason) {
    for (size_t i = done; i < temporaries.size(); i++)
        if (!temporaries[i].empty() && !remove_file(temporaries[i]))
            reason += "; " + temporaries[i] + " is left";
    for (size_t i = done; i-- > 0;) {
        const std::string failure = put_back(changes[i]);
        if (!failure.empty())
            complain(changes[i].path + ": changed, and could not be put back as it was (" + failure + ")");
    }
    fail(path, reason);
}

} // namespace

void commit(const std::vector<Change> &changes, const std::vector<std::string> &folders) {
    std::vector<std::string> temporaries;
    for (const Change &change : changes) {
        std::string reason;
        temporaries.push_back(change.bytes ? write_beside(change.path, *change.bytes, reason) : "");
        if (change.bytes && temporaries.back().empty())
            undo(changes, 0, temporaries, change.path, reason);
    }
    for (size_t i = 0; i < changes.size(); i++) {
        const std::string reason = changes[i].bytes               ? replace(temporaries[i], changes[i].path)
                                   : remove_file(changes[i].path) ? ""
                                                                  : system_reason();
        if (!reason.empty())
            undo(changes, i, temporaries, changes[i].path, reason);
    }
    for (const std::string &folder : folders) {
        const std::string reason = sync_folder(folder);
        if (!reason.empty())
            fail(folder, reason);
    }
}

void remove_dead_temporaries(const std::string &folder, const std::set<std::string> &names) {
    for (const std::string &name : folder_entries(folder))
        if (names.count(temporary_for(name)) != 0)
            remove_file(std::string(folder).append("/").append(name));
}
