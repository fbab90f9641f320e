#include "export_refusals.h"

#include <limits>

#include "checksum.h"
#include "folders.h"
#include "metadata.h"
#include "ownership.h"
#include "package.h"
#include "report.h"
#include "set_shape.h"

namespace {

// Why the files of the tests numbered from first may not be written: one
// line for each that is the setter's, up to most.
std::vector<std::string> files_in_the_way(const Into &into, int first, PackageFiles &package,
                                          size_t most = std::numeric_limits<size_t>::max()) {
    std::vector<std::string> kept;
    for (const ExportedTest &test : into.tests)
        for (const bool input : {true, false}) {
            if (kept.size() >= most)
                return kept;
            const std::string relative = exported_path(into, test, input, first);
            const std::optional<std::string> &there = package.contents_at(relative);
            if (!there) // nothing there to keep
                continue;
            const std::string why =
                why_kept(into.dir, into.earlier, relative, there, input ? test.input : test.answer);
            if (!why.empty())
                kept.push_back(why);
        }
    return kept;
}

// The count of tests a judge needs to import every one numbered up to last.
int needed_count(const Layout &layout, int last) { return last - layout.lowest + 1; }

// The first number at which the export replaces none of the setter's files,
// the judge imports every test it writes, and that a setter's count covers
// where one is given: the lowest, or with a count the highest it covers.
// None where none does.
std::optional<int> fitting_first(const Into &into, std::optional<int> count, PackageFiles &package) {
    const Layout &layout = into.layout;
    std::optional<int> fitting;
    for (int first = layout.lowest; first <= largest_first; first++) {
        std::optional<int> unused;
        if (!numbered_outside(into, first, unused).empty())
            continue;
        if (count && needed_count(layout, package_number(into.tests.back().number, first)) > *count)
            break;
        if (files_in_the_way(into, first, package, 1).empty() && !foresee(into, first).missed) {
            fitting = first;
            if (!count)
                break;
        }
    }
    return fitting;
}

// Refuses the export, naming what stops it, the last line with the way out,
// for the reason given: the folders it made are removed again.
[[noreturn]] void refuse(const Into &into, const std::vector<std::string> &faults, const std::string &way_out,
                         const std::string &reason) {
    std::vector<Remark> said;
    for (size_t i = 0; i < faults.size(); i++)
        said.push_back({false, "", 0, faults[i] + (i + 1 < faults.size() ? "" : way_out), true});
    for (auto folder = into.made.rbegin(); folder != into.made.rend(); folder++)
        remove_folder(*folder);
    throw Refusal{said, "nothing written to " + into.dir + ": " + reason};
}

// The setter's metadata file is never changed: where its count leaves out a
// test the export writes, the export is refused.
void require_count(const Into &into, const std::string &text, int first, PackageFiles &package) {
    const Layout &layout = into.layout;
    const MetadataReading reading = read_metadata(layout, text);
    const std::optional<int> count = reading.count;
    const int last = package_number(into.tests.back().number, first), needed = needed_count(layout, last);
    // A file the judge cannot read is named as the judge's import fails on it.
    if (!layout.counts_tests() || reading.fault || (count && *count >= needed))
        return;
    const std::string name = layout.count_name;
    const std::optional<int> fits = count ? fitting_first(into, count, package) : std::nullopt;
    refuse(into,
           {under(into.dir, layout.metadata) +
            (count ? " says " + name + ": " + std::to_string(*count) : " gives no " + name) +
            ", and this export writes tests " + name_of(layout, {"", ""}, first) + " to " +
            name_of(layout, {"", ""}, last) + ": set " + name + " to " + std::to_string(needed) +
            " or more there" + (fits ? ", or export with --first=" + std::to_string(*fits) : "")},
           "", "the setter's count leaves out tests the export would write");
}

// The hand-made tests beside the set that fill the package's numbers given,
// as a way out ("add the hand-made tests .1.in-.14.in beside the set"), or
// "" where one is a number no hand-made test may have.
std::string hand_made_way_out(const std::vector<int> &numbers, int first) {
    std::string named;
    for (size_t i = 0; i < numbers.size(); i++) {
        const int N = numbers[i] - first + first_test;
        if (!hand_made_number(N))
            return "";
        const bool follows = i > 0 && numbers[i] == numbers[i - 1] + 1,
                   followed = i + 1 < numbers.size() && numbers[i + 1] == numbers[i] + 1;
        if (!follows)
            named += (named.empty() ? "" : ", ") + in_name(N);
        else if (!followed)
            named += "-" + in_name(N);
    }
    return "add the hand-made tests " + named + " beside the set";
}

} // namespace

const std::optional<std::string> &PackageFiles::contents_at(const std::string &relative) {
    const auto found = read.find(relative);
    return found != read.end() ? found->second : read[relative] = contents(under(dir, relative));
}

// The metadata file: written where there is none; the earlier export's
// written anew where it holds a count, as it was elsewhere; the setter's
// never changed. Adds the change it needs, and lists it in the record where
// it is the program's. Returns whether the package had none.
bool plan_metadata(const Into &into, Record &record, std::vector<Change> &changes, PackageFiles &package) {
    const Layout &layout = into.layout;
    const std::optional<std::string> &there = package.contents_at(layout.metadata);
    if (!owns_metadata(into, there)) {
        require_count(into, *there, record.first, package);
        return false;
    }
    const std::string text = own_metadata_text(into, there, record.first);
    record.files[layout.metadata] = checksum(text);
    if (there != text)
        changes.push_back({layout.metadata, text, there});
    return !there;
}

// Refuses the export where the judge, reading the package as the export
// would leave it, would not import every test it writes: it names the file
// the judge's import would fail at, and the ways out that work from there.
void require_every_test_imported(const Into &into, int first, PackageFiles &package) {
    const Foreseen foreseen = foresee(into, first);
    if (!foreseen.missed)
        return;
    const Layout &layout = into.layout;
    const std::string judge = layout.judge;
    const std::string fault = foreseen.import.metadata_fault
                                  ? metadata_fault(layout, into.dir, foreseen.import)
                              : foreseen.import.fails_at.empty()
                                  ? under(into.dir, exported_path(into, *foreseen.missed, true, first)) +
                                        ": " + judge + " would not import it"
                                  : under(into.dir, foreseen.import.fails_at) + ": missing, and " + judge +
                                        "'s import fails there, importing no test";
    std::vector<std::string> ways;
    if (!foreseen.gaps.empty() && foreseen.gaps_fillable) {
        const std::string hand_made = hand_made_way_out(foreseen.gaps, first);
        if (!hand_made.empty())
            ways.push_back(hand_made);
    }
    if (const std::optional<int> fits = fitting_first(into, std::nullopt, package))
        ways.push_back("export with --first=" + std::to_string(*fits));
    std::string way_out;
    for (const std::string &way : ways)
        way_out += (way_out.empty() ? ": " : ", or ") + way;
    refuse(into, {fault}, way_out, judge + " would not import every test the export writes");
}

// Refuses the export where a test would be numbered outside the package's
// numbers, or a file of the setter's stands where it would write.
void require_room(const Into &into, int first, PackageFiles &package) {
    std::optional<int> fits;
    const std::string outside = numbered_outside(into, first, fits);
    if (!outside.empty())
        refuse(into, {outside}, fits ? ": export with --first=" + std::to_string(*fits) : "",
               "the folder's tests would be numbered outside the package's");
    const std::vector<std::string> kept = files_in_the_way(into, first, package);
    if (!kept.empty()) {
        fits = fitting_first(into, std::nullopt, package);
        refuse(into, kept,
               std::string(kept.size() > 1 ? ": move them" : ": move it") +
                   (fits ? ", or export with other numbers (--first=" + std::to_string(*fits) + ")" : ""),
               "the setter's files stand where the export would write");
    }
}
