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

// The exit status of a wrong command line.
constexpr int usage_status = 2;

int main(int argc, char **argv) {
    const Command command = parse_options(argc, argv);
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
    if (options.platform)
        target = *options.platform;
    if (options.test) {
        bytes_as_stored(stdout);
        print(set_in_memory(*options.seed).at(in_name(*options.test)));
        close_standard_output();
        return 0;
    }
    if (options.answer) {
        const int status = print_answers(answer_inputs(options.answer_files, target == Platform::Windows));
        close_standard_output();
        return status;
    }
    if (options.package) {
        const PackageReport report =
            check_package(*options.package, options.package_dir, options.seed, options.platform.has_value());
        if (options.json)
            print(package_report_json(report));
        else
            show_package_report(report, options.quiet);
        close_standard_output();
        return report.status;
    }
    if (options.check || options.layout) {
        const DirectoryLock set(Turn::Read);
        const Checked checked = check_set(options.seed);
        if (!options.json)
            show_set_report(checked.report, options.quiet);
        if (!options.layout) {
            if (options.json)
                print(set_report_json(checked.report));
            close_standard_output();
            return checked.report.status;
        }
        const ExportReport exported = checked.report.status == 0
                                          ? export_set(*options.layout, options.export_dir, options.first, checked)
                                          : refuse_export(options.export_dir);
        if (options.json)
            print(export_report_json(checked.report, exported));
        else
            show_export_report(exported);
        close_standard_output();
        return exported.status;
    }
    unsigned seed = options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr));
    if (options.cover)
        seed = choose_covering_seed(seed);
    DirectoryLock set(Turn::Write);
    DiskFiles files;
    write_set(seed, files);
    set.release();
    return 0;
}
