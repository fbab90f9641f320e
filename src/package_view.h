// The package as a reading of it sees it: its files on disk, or as an
// export will leave them, so that what an export foresees before it writes
// is what a check reads after.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "folders.h"

// What a reading asks of a package, each path under its directory.
class PackageView {
  public:
    virtual ~PackageView() = default;
    // The names in the folder ("" the directory itself), none where it is
    // not there. A listing that fails is named with the folder and the
    // reason, and ends the program: it is no empty folder.
    virtual std::vector<std::string> names_in(const std::string &folder) const = 0;
    // Whether anything stands at the path.
    virtual bool has(const std::string &relative) const = 0;
    // Whether a folder stands at the path.
    virtual bool has_folder(const std::string &relative) const = 0;
    // The metadata file's bytes, where it is there and can be read.
    virtual std::optional<std::string> metadata(const std::string &relative) const = 0;
};

// The package on disk, in dir.
class PackageOnDisk : public PackageView {
  public:
    explicit PackageOnDisk(std::string dir) : dir(std::move(dir)) {}
    std::vector<std::string> names_in(const std::string &folder) const override;
    bool has(const std::string &relative) const override;
    bool has_folder(const std::string &relative) const override;
    std::optional<std::string> metadata(const std::string &relative) const override;

  private:
    std::string dir;
};

// The package in dir as an export will leave it: the files it writes, by
// their paths, with their bytes, and those it removes.
class PackageAfter final : public PackageOnDisk {
  public:
    PackageAfter(std::string dir, std::map<std::string, std::string> written, std::set<std::string> removed)
        : PackageOnDisk(std::move(dir)), written(std::move(written)), removed(std::move(removed)) {}
    std::vector<std::string> names_in(const std::string &folder) const override;
    bool has(const std::string &relative) const override;
    bool has_folder(const std::string &relative) const override;
    std::optional<std::string> metadata(const std::string &relative) const override;

  private:
    std::map<std::string, std::string> written;
    std::set<std::string> removed;
};
