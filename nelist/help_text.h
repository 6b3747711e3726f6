// The texts of --help and --version, written to standard output.
#pragma once

#include <string>
#include <string_view>

namespace nelist {

std::string_view help_text();
// "nelist (NE tools) " and the version of the build.
std::string version_text();

}  // namespace nelist
