/*
 * Turns a file's fault into a remark and gathers what the tests' inputs reach.
 */
#include "findings.h"

void add_fault(std::vector<Remark> &remarks, const std::string &file, const Verdict &fault) {
    if (fault)
        remarks.push_back({false, file, fault->line, fault->what, false});
}

Reach reach_of(const SetPairs &inputs) {
    return {missed_bounds(inputs), same_inputs(inputs), past_draws(inputs)};
}
