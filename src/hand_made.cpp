/*
 * Finds, reads and judges the hand-made tests of the current directory, in one pass over the
 * candidate numbers from low to high, and separately turns an input's CR LF line ends into LF.
 */
#include "hand_made.h"

#include <set>

#include "folders.h"
#include "set_shape.h"

namespace {

constexpr int highest_hand_made = 99;

} // namespace

bool hand_made_number(int N) { return N >= 1 && N <= highest_hand_made && (N < first_test || N > last_test); }

std::vector<HandMade> read_hand_made(const std::string &newline) {
    // One listing of the folder tells which are there; where it cannot be
    // listed, each name is tried.
    std::string failure;
    const std::vector<std::string> listed = folder_entries(".", failure);
    const std::set<std::string> names(listed.begin(), listed.end());
    std::vector<HandMade> tests;
    for (int N = 1; N <= highest_hand_made; N++) {
        // An empty listing proves nothing after a failure, so a name missing from it is skipped
        // only when the listing succeeded; otherwise the read below decides.
        if (!hand_made_number(N) || (failure.empty() && names.count(in_name(N)) == 0))
            continue;
        FileRead input = read_at_most(in_name(N), largest_package_input);
        if (!input.exists)
            continue;
        HandMade test{N, std::move(input), read_at_most(out_name(N), 1u << 20), {}};
        test.judged = judge_hand_made_test(test.input, test.answer, in_name(N), newline == "\r\n");
        tests.push_back(std::move(test));
    }
    return tests;
}

std::string lf_input(const std::string &bytes) {
    std::string text;
    text.reserve(bytes.size());
    // A CR is dropped only right before an LF: "1\r\n2\r" becomes "1\n2\r", its last CR kept.
    for (size_t at = 0; at < bytes.size(); at++)
        if (bytes[at] != '\r' || at + 1 == bytes.size() || bytes[at + 1] != '\n')
            text += bytes[at];
    return text;
}
