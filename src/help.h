// What --help and --version show.
#pragma once

#include <string>

// The usage text, with this platform's ways to ask for it.
std::string help_text();

extern const char version_text[];
