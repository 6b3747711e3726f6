// The texts of --help and --version, written to standard output.
#pragma once

#include <string>
#include <string_view>

namespace nepeek {

std::string_view help_text();
// "nepeek (NE tools) " and the version of the build.
std::string version_text();

}  // namespace nepeek
