#include "package.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "commit.h"
#include "folders.h"
#include "metadata.h"
#include "os.h"
#include "output.h"
#include "text.h"

namespace {

// The digits of a test file's name where it has the form of file's names
// (what comes before the number, digits, what comes after), or "".
std::string digits_in(const Named &file, const std::string &path) {
    const std::string before = file.before, after = file.after;
    // The length test comes first: it leaves room for at least one digit, stops before and after
    // from overlapping, and keeps the subtraction in the last comparison from wrapping round.
    if (path.size() <= before.size() + after.size() || path.compare(0, before.size(), before) != 0 ||
        path.compare(path.size() - after.size(), after.size(), after) != 0)
        return "";
    const std::string digits = path.substr(before.size(), path.size() - before.size() - after.size());
    // Six digits at most keep the number, up to 999999, within the int that callers convert it to.
    // With before "tests/" and after ".in", "tests/012.in" gives "012", while "tests/x.in" gives
    // "".
    return digits.size() <= 6 && decimal(digits) ? digits : "";
}

// The test files of the layout in their folders, by their paths under the
// package's directory.
std::vector<std::string> test_files(const Layout &layout, const PackageView &package) {
    std::set<std::string> folders = {folder_of(layout.input.before), folder_of(layout.answer.before)};
    std::vector<std::string> paths;
    for (const std::string &folder : folders)
        for (const std::string &name : package.names_in(folder))
            paths.push_back(std::string(folder).append("/").append(name));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Whether the judge takes a file of its tests' folders by that name: a
// letter, digit or _ first, then those and . and -, 255 at most.
bool judge_takes_name(const std::string &name) {
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    if (name.empty() || name.size() > 255 || !word(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return word(c) || c == '.' || c == '-'; });
}

// Whether path ends in end, with more before it.
bool ends(const std::string &path, const std::string &end) {
    return path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

// icpc: every input of the folder with its answer, and the tests
// of each folder in it, a test group, in the order of the names as text,
// numbered by their names after label ("sample/1", "g1/01"). A file whose
// name the judge refuses is no test's.
void read_group(const PackageView &package, const std::string &folder, const Named &input,
                const Named &answer, const std::string &label, Import &import,
                std::vector<PackageTest> &tests) {
    const std::string input_end = input.after, answer_end = answer.after;
    std::vector<std::string> paths;
    for (const std::string &name : package.names_in(folder))
        (judge_takes_name(name) ? paths : import.refused_names)
            .push_back(std::string(folder).append("/").append(name));
    std::sort(paths.begin(), paths.end());
    std::sort(import.refused_names.begin(), import.refused_names.end());
    const auto listed = [&](const std::string &path) {
        return std::binary_search(paths.begin(), paths.end(), path);
    };
    size_t widest = 0;
    for (const std::string &path : paths)
        widest = std::max(widest, digits_in(input, path).size());
    for (const std::string &path : paths) {
        const bool is_input = ends(path, input_end), is_answer = ends(path, answer_end);
        // A test group is a folder; a test's file is never one.
        if (!is_input && !is_answer && package.has_folder(path)) {
            read_group(package, path, input, answer, label + path.substr(folder.size() + 1) + "/", import,
                       tests);
            continue;
        }
        const std::string stem = path.substr(0, path.size() - (is_input ? input_end : answer_end).size());
        if ((is_answer && !listed(stem + input_end)) || (is_input && !listed(stem + answer_end)))
            import.unpaired.emplace_back(path, stem + (is_input ? answer_end : input_end));
        if (!is_input || !listed(stem + answer_end))
            continue;
        const std::string digits = digits_in(input, path);
        if (!digits.empty() && digits.size() < widest)
            import.misnamed.push_back(path);
        tests.push_back({label + stem.substr(folder.size() + 1), path, stem + answer_end});
    }
}

// icpc: the tests of input's folder and of its test groups, in the judge's
// order.
std::vector<PackageTest> read_every_test(const PackageView &package, const Named &input, const Named &answer,
                                         const std::string &label, Import &import) {
    std::vector<PackageTest> tests;
    read_group(package, folder_of(input.before), input, answer, label, import, tests);
    return tests;
}

// Polygon and CMS: from the lowest number up to the count, or none where a
// file of those is missing; the files past the count and those named
// otherwise than the judge reads them are passed over.
void read_counted_tests(const Layout &layout, const PackageView &package, Import &import) {
    const int count = import.count.value_or(0);
    std::vector<PackageTest> listed;
    for (int number = layout.lowest; number < layout.lowest + count; number++) {
        const PackageTest test = {name_of(layout, {"", ""}, number), name_of(layout, layout.input, number),
                                  name_of(layout, layout.answer, number)};
        listed.push_back(test);
        for (const std::string &path : {test.input, test.answer})
            if (import.fails_at.empty() && !package.has(path))
                import.fails_at = path;
    }
    if (import.fails_at.empty())
        import.tests = listed;
    for (const std::string &path : test_files(layout, package)) {
        for (const Named *file : {&layout.input, &layout.answer}) {
            const std::string digits = digits_in(*file, path);
            if (digits.empty())
                continue;
            const int number = static_cast<int>(*decimal(digits));
            // Each test past the count is named once: by its input, or by its
            // answer where it has none.
            const bool named_by_input =
                file == &layout.input || !package.has(name_of(layout, layout.input, number));
            if (name_of(layout, *file, number) != path)
                import.misnamed.push_back(path);
            else if (number >= layout.lowest + count && named_by_input)
                import.beyond_count.push_back(path);
        }
    }
}

} // namespace

std::string with_lf(const std::string &input, const std::string &newline) {
    std::string text;
    // The input must end in newline, since each pass looks for the next one and steps past it.
    // "a\r\nb\r\n" with newline "\r\n" becomes "a\nb\n"; empty input stays empty.
    for (size_t at = 0; at < input.size();) {
        const size_t end = input.find(newline, at);
        text.append(input, at, end - at).append("\n");
        at = end + newline.size();
    }
    return text;
}

Import read_as_judge(const Layout &layout, const PackageView &package) {
    Import import;
    const std::optional<std::string> metadata = package.metadata(layout.metadata);
    import.has_metadata = metadata.has_value();
    const MetadataReading reading = metadata ? read_metadata(layout, *metadata) : MetadataReading{};
    import.metadata_fault = reading.fault;
    import.metadata_notes = reading.notes;
    // A file its parser or loader refuses fails the judge's import whole.
    if (import.metadata_fault)
        return import;
    import.count = reading.count;
    if (layout.reading == Reading::UpToCount) {
        read_counted_tests(layout, package, import);
        // The loader imports every other testset too, from a folder of its name.
        for (const Testset &testset : reading.testsets)
            for (int number = 1; number <= testset.count && import.fails_at.empty(); number++)
                for (const std::string &path : {testset.name + "/" + name_of(layout, {"", ""}, number),
                                                testset.name + "/" + name_of(layout, {"", ".a"}, number)})
                    if (import.fails_at.empty() && !package.has(path))
                        import.fails_at = path;
        if (!import.fails_at.empty())
            import.tests.clear();
        return import;
    }
    import.tests = read_every_test(package, layout.input, layout.answer, "", import);
    if (layout.samples)
        import.samples = read_every_test(package, {layout.samples, layout.input.after},
                                         {layout.samples, layout.answer.after}, "sample/", import);
    return import;
}

Import read_as_judge(const Layout &layout, const std::string &dir) {
    return read_as_judge(layout, PackageOnDisk(dir));
}

std::string package_name(const std::string &dir) {
    std::vector<std::string> components;
    std::string path = dir;
    // A relative path needs the current folder in front, so that "." and ".." have real components
    // to resolve against. A colon marks a path with a drive, which is left as typed.
    if (!is_separator(dir[0]) && dir.find(':') == std::string::npos)
        path = current_folder() + "/" + dir;
    size_t start = 0;
    // The loop runs one step past the last character to close the final component. From
    // "/work/sets", "../pkg" gives "pkg" and "." gives "sets".
    for (size_t at = 0; at <= path.size(); at++) {
        if (at < path.size() && !is_separator(path[at]))
            continue;
        const std::string component = path.substr(start, at - start);
        start = at + 1;
        if (component == ".." && !components.empty())
            components.pop_back();
        else if (!component.empty() && component != "." && component != "..")
            components.push_back(component);
    }
    // A bare root or drive such as "C:" has no folder name to offer, hence the fixed fallback.
    return components.empty() || components.back().back() == ':' ? "problem" : components.back();
}

std::string judge_name_for(const Layout &layout, const std::string &misnamed) {
    for (const Named &file : {layout.input, layout.answer}) {
        const std::string digits = digits_in(file, misnamed);
        // The dereference holds because digits_in() returns only digits that decimal() accepts. A
        // path that fits neither form comes back unchanged.
        if (!digits.empty())
            return name_of(layout, file, static_cast<int>(*decimal(digits)));
    }
    return misnamed;
}

std::string refused_name(const std::string &path, const std::string &dir) {
    if (!temporary_for(path.substr(path.rfind('/') + 1)).empty())
        return "a temporary file a stopped export left, whose name the judge refuses: export into " + dir +
               " again to remove it";
    return "a name the judge refuses: a test's files are named with a letter, digit or _ first, then those "
           "and . and -";
}
