// YAML 1.1's scalars as the judges' YAML loader makes them (PyYAML's safe
// loader, over libyaml), and the whole number that CMS's loader takes of
// one with Python's int(): as far as a count of tests goes.
#pragma once

#include <optional>
#include <string>
#include <yaml.h>

// The largest count taken: past any package's.
constexpr long long largest_count = 1 << 30;

// A value as the loader makes it of a scalar: a whole number, a bool, a
// real number, a string, nothing (null), or another (a date, a tag of its
// own, a collection).
struct Value {
    enum Kind { Number, Bool, Real, Text, None, Other } kind = Other;
    long long number = 0; // Number and Bool
    double real = 0;
    std::string text;
};

// A scalar event's value: by an explicit tag where it has one, by YAML
// 1.1's forms where it is plain, else a string.
Value scalar_value(const yaml_event_t &event);

// The whole number that CMS's loader takes of a value, as Python's int()
// takes one: a bool as 0 or 1, a real number cut to its whole part, a
// string of decimal digits (spaces around, a sign, single underscores
// between digits); none for anything else.
std::optional<long long> int_of(const Value &value);
