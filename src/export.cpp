#include "export.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "check.h"
#include "output.h"
#include "platform.h"
#include "set.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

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

#ifdef _WIN32
bool is_separator(char c) { return c == '/' || c == '\\'; }

// Paths as the command line gave them, in UTF-16 for the wide calls: the
// narrow ones go through the ANSI code page, which lacks most characters.
std::wstring wide(const std::string &text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring converted(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, converted.data(), size);
    converted.pop_back(); // the terminating NUL
    return converted;
}

int make_folder(const std::string &path) { return _wmkdir(wide(path).c_str()); }

bool is_folder(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int create_new(const std::string &path) {
    return _wsopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                   _S_IREAD | _S_IWRITE);
}

void remove_file(const std::string &path) { _wunlink(wide(path).c_str()); }

// msvcrt's rename will not replace a file.
void replace(const std::string &from, const std::string &to) {
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::string reason = windows_reason(GetLastError());
        remove_file(from);
        fail(to, reason);
    }
}
#else
bool is_separator(char c) { return c == '/'; }

int make_folder(const std::string &path) { return mkdir(path.c_str(), 0777); }

bool is_folder(const std::string &path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int create_new(const std::string &path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

void remove_file(const std::string &path) { unlink(path.c_str()); }

void replace(const std::string &from, const std::string &to) {
    if (rename(from.c_str(), to.c_str()) != 0) {
        const std::string reason = system_reason();
        remove_file(from);
        fail(to, reason);
    }
}
#endif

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
                    std::to_string(getpid()) + "-" + std::to_string(attempt);
        file = create_new(temporary);
        if (file < 0 && errno != EEXIST)
            fail(path, system_reason());
    }
    std::string reason;
    for (size_t written = 0; reason.empty() && written < bytes.size();) {
        errno = 0;
        const auto wrote = write(file, bytes.data() + written, static_cast<unsigned>(bytes.size() - written));
        if (wrote > 0)
            written += static_cast<size_t>(wrote);
        else
            reason = system_reason();
    }
    if (close(file) != 0 && reason.empty())
        reason = system_reason();
    if (!reason.empty()) {
        remove_file(temporary);
        fail(path, reason);
    }
    replace(temporary, path);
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
