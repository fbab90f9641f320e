// The system's calls on folders and the current directory, the
// same on Linux and Windows, beside those on files in os.h.
#pragma once

#include <string>
#include <vector>

// Whether a folder stands at path.
bool is_folder(const std::string &path);

// Why no folder stands at path: "a file, not a folder", or the system's
// reason where what stands there cannot be told (a link that loops). Empty
// where a folder stands there.
std::string not_a_folder(const std::string &path);

// Whether anything stands at path.
bool exists(const std::string &path);

// What stands at a path: a symbolic link itself, not what it names.
enum class Entry { None, File, Link, Folder, Other };

// What stands at path, or Entry::None with the system's reason in failure
// where it cannot be told (an I/O error, no permission): never taken for
// nothing there.
Entry entry_at(const std::string &path, std::string &failure);

// Removes a folder that is empty. Returns whether it is gone.
bool remove_folder(const std::string &path);

// The current directory's path, in UTF-8.
std::string current_folder();

// Whether c separates the folders of a path.
bool is_separator(char c);

// The separator a path is typed with: on Windows a backslash where it holds
// one, else (and elsewhere) a slash.
char separator_in(const std::string &path);

// The path of relative (a path under dir, '/' between its folders) under
// dir as it was typed, with the separator dir was typed with.
std::string under(const std::string &dir, const std::string &relative);

// The folder a path under the package's directory lies in, "" for the
// directory itself.
std::string folder_of(const std::string &path);

// Makes one folder, 0777 less the umask. Returns 0, or -1 with errno set.
int make_folder(const std::string &path);

// Flushes a folder's entries to the disk, so that a rename in it outlasts a
// power cut. Returns the reason of a failure, or an empty string.
std::string sync_folder(const std::string &path);

// The names in a folder, "." and ".." left out; none where it is not there
// (or a file stands in its way). Where it cannot be listed whole, failure holds the system's reason: a
// listing that fails is no empty folder.
std::vector<std::string> folder_entries(const std::string &path, std::string &failure);

#ifndef _WIN32
// What stands at a name, from the mode lstat gives it.
Entry entry_of(unsigned mode);

// The names in the folder open at that descriptor, "." and ".." left out,
// with the system's reason in failure where it cannot be listed whole.
std::vector<std::string> names_listed(int folder, std::string &failure);
#endif

// Whether the current directory was removed while the program ran in it.
bool current_folder_gone();
