// Checks a judge's package as that judge will import it, hand-made tests and
// all, writing nothing.
#pragma once

#include <optional>
#include <string>

#include "findings.h"
#include "layout.h"
#include "platform.h"

// Reads the package in dir as the layout's judge does and checks each test
// its reading lists, whoever made it: the input's form as judges read it and
// the answer recomputed, where each test comes from by the export's record
// (this set's, changed, hand-made) and, with a seed, that the record's tests
// are byte for byte that seed's, on the platform the record names unless
// platform_given. Also the package as a whole: tests beyond the metadata's
// count, and an input without its answer or an answer without its input.
// Its report holds each fault, a row of each test, what the tests reach,
// and the status: 0 when all is ok, else 1.
PackageReport check_package(const Layout &layout, const std::string &dir, const std::optional<unsigned> &seed,
                            const std::optional<Platform> &platform_given);
