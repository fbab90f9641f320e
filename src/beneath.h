// What an export changes in a package, reached beneath the package's
// directory without following a symbolic link: each folder is opened from
// the one it lies in and held open while the export runs, so that a folder
// swapped for a link meanwhile leads nowhere outside the package. The
// directory itself is taken as it was named.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "folders.h"

class Beneath {
  public:
    explicit Beneath(std::string dir) : dir(std::move(dir)) {}
    ~Beneath();
    Beneath(const Beneath &) = delete;
    Beneath &operator=(const Beneath &) = delete;

    // The package's directory, as it was named.
    const std::string &directory() const { return dir; }

    // The path of relative ("data/secret/15.in") as messages name it.
    std::string path(const std::string &relative) const;

    // Each call takes paths relative to the directory, '/' between folders,
    // and fails with errno ELOOP where a folder on the way is a symbolic
    // link (on Windows, any reparse point).

    // Creates a file that must not exist yet, 0666 less the umask, for
    // writing its bytes as they are: its descriptor, or -1 with errno set.
    int create_new(const std::string &relative);
    // Puts the file at from in the place of the one at to (a symbolic link
    // there is replaced, not followed), in one step. Returns the reason it
    // could not, or an empty string.
    std::string replace(const std::string &from, const std::string &to);
    // Gives the file at existing (a link itself) a second name, which must
    // not exist yet. Returns 0, or -1 with errno set: EEXIST where it
    // exists, another where the file system has no such links.
    int link_new(const std::string &existing, const std::string &relative);
    // Removes a file (a link itself). Returns whether it is gone.
    bool remove_file(const std::string &relative);
    // What stands at relative, as entry_at in folders.h tells it.
    Entry entry_at(const std::string &relative, std::string &failure);
    // Makes one folder, 0777 less the umask. Returns 0, or -1 with errno set.
    int make_folder(const std::string &relative);
    // Removes a folder that is empty. Returns whether it is gone.
    bool remove_folder(const std::string &relative);
    // Flushes a folder's entries ("" the directory's) to the disk. Returns
    // the reason of a failure, or an empty string.
    std::string sync_folder(const std::string &relative);
    // The names in a folder, as folder_entries in folders.h lists them.
    std::vector<std::string> names_in(const std::string &relative, std::string &failure);

  private:
#ifdef _WIN32
    using Handle = void *;
#else
    using Handle = int;
#endif
    // The folder at relative, opened beneath the directory and kept open:
    // on Windows, held so that it cannot be renamed or removed meanwhile.
    // Returns whether it could be, with errno set where not.
    bool open_folder(const std::string &relative, Handle &folder);
    // The folder that holds relative, opened so, and relative's own name in it.
    bool open_parent(const std::string &relative, Handle &folder, std::string &name);
    // Gives up the folders held at relative and beneath it.
    void release(const std::string &relative);
    static void close_folder(Handle folder);

    std::string dir;
    std::map<std::string, Handle> folders; // by path under the directory, "" itself
};
