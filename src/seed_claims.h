// The seeds that may have made a set: those of the seconds its files were
// written in and their first covering seeds, and which tests each draws.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "form.h"
#include "runs.h"
#include "set_shape.h"

// When each test's files were last and first written.
struct Times {
    const Files &files;
    FileTime newest(int N) const {
        return std::max(files.at(in_name(N)).written, files.at(out_name(N)).written);
    }
    FileTime oldest(int N) const {
        return std::min(files.at(in_name(N)).written, files.at(out_name(N)).written);
    }
    FileTime input(int N) const { return files.at(in_name(N)).written; }
    // Whether tests 15 to last were written one after the other, as a run writes them.
    bool in_write_order(int last) const {
        FileTime previous;
        for (int N = first_test; N <= last; N++)
            for (const FileTime &time : {input(N), files.at(out_name(N)).written}) {
                if (time < previous)
                    return false;
                previous = time;
            }
        return true;
    }
    // The last test of a run stopped midway, as the times show one: tests
    // 15 to K (K from 16, its .K.out among them or not) written in a run's
    // order, each file strictly newer than the one before it, and all newer
    // than every file after them, which no single run leaves. Equal times
    // tell no order. 0 where the times show no such run.
    int stopped_run_end() const {
        std::vector<FileTime> order; // as a run writes the files
        for (int N = first_test; N <= last_test; N++) {
            order.push_back(input(N));
            order.push_back(files.at(out_name(N)).written);
        }
        size_t newer = 1; // the files in the run's order, each newer than the one before
        while (newer < order.size() && order[newer - 1] < order[newer])
            newer++;
        if (newer == order.size() || newer < 3) // the whole set, or no more than test 15
            return 0;
        for (size_t i = newer; i < order.size(); i++)
            if (!(order[i] < order.front()))
                return 0;
        return first_test + static_cast<int>(newer - 1) / 2;
    }
};

// The seeds among the candidates that draw a test with pairs (only beside
// one of those is a test with no pairs a seed's): each test by the seeds
// that draw it, and each seed by the newest file of its tests with pairs.
struct Claims {
    std::map<int, std::vector<unsigned>> drawn_by;
    std::map<unsigned, FileTime> newest_of;
    std::set<unsigned> seeds;

    bool draws(unsigned seed, int N) const {
        const auto found = drawn_by.find(N);
        return found != drawn_by.end() &&
               std::find(found->second.begin(), found->second.end(), seed) != found->second.end();
    }
    // Whether one seed's run came after the other's: the newer files, or on
    // a tie the larger seed.
    bool later(unsigned one, unsigned other) const {
        const FileTime a = newest_of.at(one), b = newest_of.at(other);
        return b < a || (!(a < b) && one > other);
    }
};

// The claims of the candidate seeds of the files' times, and the set's seed
// among them, the latest run's, on the platform: none where no seed claims a test.
std::optional<unsigned> latest_seed(const std::vector<TestResult> &tests, const Times &times,
                                    Platform platform, Claims &claims);
