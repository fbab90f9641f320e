// A package's metadata file as its judge's own parsers read it: YAML as the
// YAML 1.1 library under the judges' Python tools reads it (libyaml's
// events, resolved as that library's safe loader resolves plain scalars),
// XML as a conforming parser reads it (expat), and the count of tests taken
// from it as the judge's loader takes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "form.h"
#include "layout.h"

// A testset of Polygon's problem.xml other than the tests themselves
// ("pretests"), which CMS's loader imports from a folder of its name.
struct Testset {
    std::string name;
    int count = 0;
};

// What the judge reads of a metadata file: the count of tests, where it
// reads one; the fault that fails its import (a file its parser refuses,
// a count its loader cannot take), with its line where one applies; the
// other testsets its loader imports; and notes of what it reads otherwise
// than the text may suggest (a key given twice, which the last one wins).
struct MetadataReading {
    std::optional<int> count;
    Verdict fault;
    std::vector<Testset> testsets;
    std::vector<std::string> notes;
};
MetadataReading read_metadata(const Layout &layout, const std::string &text);

// The count of tests that a metadata file's text gives, or none.
std::optional<int> metadata_count(const Layout &layout, const std::string &text);
