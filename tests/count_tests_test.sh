#!/usr/bin/env bash
# The closing line of scripts/test, counted from the JUnit report of a
# project made here: a fixture whose set-up fails (the test that needs it
# did not run, and has failed), a test that skips itself, and one that passes.
# Usage: count_tests_test.sh COUNT_TESTS
set -euo pipefail
count_tests=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(counted NONE)
enable_testing()
add_test(NAME set_up COMMAND false)
add_test(NAME needs_the_set_up COMMAND true)
add_test(NAME skips_itself COMMAND sh -c "exit 77")
add_test(NAME passes COMMAND true)
set_tests_properties(set_up PROPERTIES FIXTURES_SETUP fixture)
set_tests_properties(needs_the_set_up PROPERTIES FIXTURES_REQUIRED fixture)
set_tests_properties(skips_itself PROPERTIES SKIP_RETURN_CODE 77)
END
cmake -S "$work" -B "$work/build" >/dev/null
if ctest --test-dir "$work/build" --output-junit "$work/junit.xml" >/dev/null 2>&1; then
    echo "ctest passed a run whose fixture failed"
    exit 1
fi
counted=$("$count_tests" "$work/junit.xml")
echo "$counted"
[ "$counted" = "1 passed, 2 failed, 1 skipped" ]
