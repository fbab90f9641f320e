// ratiogen: writes tests 15 to 35 into the current directory, or checks them
// and exports them into a judge's layout; writes one test of a seed to
// standard output, or gives the answers of any inputs.
// Test N is .N.in, a line count and that many lines "a b" with b a multiple
// of a, and .N.out, the largest number of those pairs that are equal once
// reduced by their gcd.
#include <ctime>

#include "answer.h"
#include "check.h"
#include "cover.h"
#include "export.h"
#include "json_report.h"
#include "lock.h"
#include "options.h"
#include "output.h"
#include "package_check.h"
#include "platform.h"
#include "set.h"
#include "text_report.h"
#include "this_process.h"

namespace {

// The exit status of a wrong command line.
constexpr int usage_status = 2;

// Checks the set in the current directory and, with --export, puts it into
// the package; says the report as text or JSON. Returns the exit status.
int check_and_export(const Options &options, Platform platform) {
    const DirectoryLock set(Turn::Read);
    const Checked checked = check_set(options.seed, platform);
    if (!options.json)
        show_set_report(checked.report, options.quiet);
    if (!options.layout) {
        if (options.json)
            print(set_report_json(checked.report));
        return checked.report.status;
    }
    const ExportReport exported =
        checked.report.status == 0 ? export_set(*options.layout, options.export_dir, options.first, checked)
                                   : refuse_export(options.export_dir);
    if (options.json)
        print(export_report_json(checked.report, exported));
    else
        show_export_report(exported);
    return exported.status;
}

// Writes the set of the seed given, of the clock's second, or with --cover
// of the first covering seed from there, said on standard output so that
// --seed makes it again. Returns the exit status.
int write_files(const Options &options, Platform platform) {
    unsigned seed = options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr));
    if (options.cover) {
        const std::optional<unsigned> covering = first_covering(seed, platform);
        if (!covering) {
            complain("no seed of the " + std::to_string(cover_search_limit) + " from " +
                     std::to_string(seed) +
                     " on reaches every bound with no two inputs alike; nothing written");
            return 1;
        }
        seed = *covering;
        print("seed: " + std::to_string(seed) + "\n");
    }
    DirectoryLock set(Turn::Write);
    DiskFiles files(platform);
    write_set(seed, platform, files);
    set.release();
    return 0;
}

// What the options ask for, but a run's files: the exit status, standard
// output closed; none for a run.
std::optional<int> other_mode(const Options &options, Platform platform) {
    int status = 0;
    if (options.test) {
        bytes_as_stored(stdout);
        print(set_in_memory(*options.seed, platform).at(in_name(*options.test)));
    } else if (options.answer)
        status = print_answers(answer_inputs(options.answer_files, platform == Platform::Windows));
    else if (options.package) {
        const PackageReport report =
            check_package(*options.package, options.package_dir, options.seed, options.platform);
        if (options.json)
            print(package_report_json(report));
        else
            show_package_report(report, options.quiet);
        status = report.status;
    } else if (options.check || options.layout)
        status = check_and_export(options, platform);
    else
        return std::nullopt;
    close_standard_output();
    return status;
}

// Does what the command line asks for; returns the exit status.
int run(const Command &command) {
    if (!command.usage_error.empty()) {
        complain(command.usage_error);
        return usage_status;
    }
    if (!command.options) {
        print(command.shown);
        close_standard_output();
        return 0;
    }
    const Options &options = *command.options;
    report_file_size_limit();
    const Platform platform = options.platform.value_or(own_platform);
    if (const std::optional<int> status = other_mode(options, platform))
        return *status;
    return write_files(options, platform);
}

} // namespace

int main(int argc, char **argv) {
    try {
        return run(parse_options(argc, argv));
    } catch (const Failure &failure) {
        complain(failure.said);
        return 1;
    }
}
