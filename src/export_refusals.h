// When an export refuses, having written nothing: a test numbered outside
// the package's numbers, a file of the setter's where it would write, a
// setter's count that leaves out its tests, a judge that would not import
// them all; each with the way out that works.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commit.h"
#include "export_tests.h"
#include "findings.h"
#include "record.h"

// What the package holds at the paths asked for, each read once however
// many numberings are tried.
class PackageFiles {
  public:
    explicit PackageFiles(const std::string &dir) : dir(dir) {}
    // What the file at the path under the package holds; none where no file is there.
    const std::optional<std::string> &contents_at(const std::string &relative);

  private:
    const std::string &dir;
    std::map<std::string, std::optional<std::string>> read;
};

// An export refused, having written nothing: what stops it, each fault a
// line that names its file, and the outcome line.
struct Refusal {
    std::vector<Remark> faults;
    std::string outcome;
};

// Refuses the export (throws a Refusal) where a test would be numbered
// outside the package's numbers, or a file of the setter's stands where it
// would write.
void require_room(const Into &into, int first, PackageFiles &package);

// The metadata file: written where there is none; the earlier export's
// written anew where it holds a count, as it was elsewhere; the setter's
// never changed, and the export refused where its count leaves out a test
// the export writes. Adds the change it needs, and lists it in the record
// where it is the program's. Returns whether the package had none.
bool plan_metadata(const Into &into, Record &record, std::vector<Change> &changes, PackageFiles &package);

// Refuses the export where the judge, reading the package as the export
// would leave it, would not import every test it writes: it names the file
// the judge's import would fail at, and the ways out that work from there.
void require_every_test_imported(const Into &into, int first, PackageFiles &package);
