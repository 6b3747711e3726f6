// The --version line both tools write, from the build's version.
#pragma once

#include <string>
#include <string_view>

namespace io {

// "TOOL (NE tools) VERSION" and a line end.
std::string version_line(std::string_view tool);

}  // namespace io
