// The files the tests expect as they are kept under tests/, beside the code
// they test: each judge's metadata file.
#pragma once

#include <string>

// The metadata file named metadata (problem.yaml, task.yaml, problem.xml)
// that an export of the layout named format writes, as a regular
// expression: its golden file, FORMAT.METADATA (copied into metadata/
// beside the test program), with the
// package's name as the file's syntax holds it (text) and as CMS's database
// takes it, and the count of tests the judge imports. A UUID matches any
// random version-4 one.
std::string expected_metadata(const std::string &format, const std::string &metadata, const std::string &text,
                              const std::string &database_name, int count);
