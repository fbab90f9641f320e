/*
 * Builds the usage text when it is asked for, and holds the version text as a constant. Nearly all
 * of the usage is literal text already broken into lines by hand. The description of --export is
 * the exception: it takes in names returned by other functions, so its length is not fixed here,
 * and it is wrapped at run time to the same columns as the rest. The spelling of the help option
 * follows own_platform.
 */
#include "help.h"

#include "layout.h"
#include "platform.h"

namespace {

// An option's description, its words in lines of at most 78 columns, each
// under the column the descriptions begin at.
std::string described(const std::string &text) {
    // The indent counts towards the width, which leaves 57 columns for words. Lengths are counted
    // in bytes, so a column is one byte of ASCII text.
    constexpr size_t indent = 21, width = 78;
    std::string lines, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        // The last word has no space after it and ends with the text; start then moves past the
        // end and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space that would join the word to the line. With 50 columns filled, a word
        // of 6 makes 21 + 50 + 1 + 6 = 78 and stays; a word of 7 makes 79 and opens a new line. An
        // empty line is not flushed, so a word longer than 57 gets a line to itself and runs over
        // the width instead of being cut.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            lines += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    // The loop writes out a line only when the next word does not fit, so the last one is still
    // pending here. An empty text gives one line of spaces alone.
    return lines + std::string(indent, ' ') + line + "\n";
}

} // namespace

std::string help_text() {
    // The first literal is made a std::string so that each + after it joins text. Hand-written
    // descriptions begin after 21 columns, the indent of described, and the two must change
    // together; both spellings of the help option are 14 characters long for the same reason: 2 +
    // 14 + 5 = 21. The numbers are literals too: tests 15 to 35 are 21 tests, with two files each
    // 42, and --first=79 numbers the last of them 79 + 20 = 99.
    return std::string("Usage: ratiogen [--seed S] [--cover] [--platform P]\n"
                       "       ratiogen --check [-q] [--seed S] [--platform P]\n"
                       "       ratiogen --export=FORMAT DIR [-q] [--first=K] [--seed S] [--platform P]\n"
                       "       ratiogen --check=FORMAT DIR [-q] [--seed S] [--platform P]\n"
                       "       ratiogen --seed S --test=N [--platform P]\n"
                       "       ratiogen --answer [FILE...] [--platform P]\n"
                       "       ratiogen --help | --version\n"
                       "Writes tests 15 to 35 into the current directory, each an input file .N.in\n"
                       "and an answer file .N.out, replacing the files of an earlier run.\n"
                       "\n"
                       "  -s, --seed=S       draw from seed S (0 to 4294967295), not from the clock's\n"
                       "                     current second: the same seed makes the same set again\n"
                       "      --cover        write the set of the first seed from the clock's second\n"
                       "                     (or S) on whose tests reach every bound (n=0, n=100,\n"
                       "                     a=1, a=20, k=1, k=50) with no two inputs alike, and\n"
                       "                     print that seed\n"
                       "  -c, --check        check the set in the directory, writing nothing: each\n"
                       "                     file as a run writes it and each answer recomputed;\n"
                       "                     with --seed, every byte as that seed writes it, else\n"
                       "                     the seed found from the files' times and the tests\n"
                       "                     of an older run that a set mixes in; a table of the\n"
                       "                     tests follows, with - for a value that could not be\n"
                       "                     read or, for a test with no pairs, for the multiplier,\n"
                       "                     and a row for each hand-made test beside the set\n"
                       "                     (.1.in-.14.in, .36.in-.99.in, .N.out optional);\n"
                       "                     'seed: S for 18 of 21 tests (not 15-17)' means that\n"
                       "                     --seed S makes the other tests again, not 15 to 17,\n"
                       "                     and --check --seed T tells whether they are seed T's\n"
                       "  -e, --export=FORMAT DIR\n") +
           described("check the set, then write it and the hand-made tests beside it into DIR as a judge "
                     "keeps tests: " +
                     layouts_shown() + ", every line ending in LF, the judge's " + metadata_names() +
                     ", and DIR/ratiogen-export.txt, the record of what it wrote: the next export replaces "
                     "those files whole, and never a file of the setter's; the last line says what the judge "
                     "will import") +
           "      --check=FORMAT DIR\n"
           "                     check the package in DIR as FORMAT's judge will import\n"
           "                     it, writing nothing: every test its reading lists,\n"
           "                     hand-made ones too, by the form judges read and the\n"
           "                     answer recomputed, and the metadata's count against\n"
           "                     the files; with --seed, the record's tests as seed S's\n"
           "      --test=N       with --seed, write test N's input (15 to 35) to standard\n"
           "                     output alone, byte for byte the .N.in that seed writes,\n"
           "                     for a judge's generator script\n"
           "      --answer       print the answer of each input FILE (- or none:\n"
           "                     standard input) as judges read it: for one input the\n"
           "                     answer alone, for several 'FILE ANSWER' a line; a\n"
           "                     faulty input is named with its line\n"
           "  -q, --quiet        with --check, --check=FORMAT or --export, print the\n"
           "                     lines under the table alone (the faults on standard\n"
           "                     error as ever)\n"
           "      --json         with --check, --check=FORMAT or --export, write the\n"
           "                     report as one JSON document on standard output, its\n"
           "                     faults and notes within it\n"
           "      --first=K      with --export, number test 15 as the package's test K\n"
           "                     (1 to 79; 0 to 79 for cms), 16 as K+1, and so on\n"
           "      --platform=P   the set of platform P, linux or windows: its generator\n"
           "                     and its line endings, not this program's own (with\n"
           "                     --answer, windows reads CR LF too)\n"
           "  " +
           std::string(own_platform == Platform::Windows ? "-h, --help, /?" : "-h, --help    ") +
           "     show this help and exit\n"
           "  -V, --version      show the version and exit\n"
           "\n"
           "Long options may be abbreviated (--se=5), and a value attached (-s5).\n"
           "Exit status: 0 when all 42 files are written, or all check out (and are\n"
           "exported); 1 when a file cannot be written, a test or an input does not\n"
           "check out (the messages name the files) or --cover finds no seed; 2 for a\n"
           "wrong command line.\n";
}

// The two macros must expand to string literals, as the compiler joins them with their neighbours.
// The extern declaration in the header gives this const array external linkage; without it the
// name would be local to this file.
const char version_text[] = "ratiogen " RATIOGEN_VERSION "\n" RATIOGEN_COPYRIGHT "\nLicense: MIT\n";
