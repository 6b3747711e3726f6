/*
 * Joins the caller's tool name with NE_TOOLS_VERSION into one new string.
 */
#include "io/tool_version.h"

namespace io {

std::string version_line(std::string_view tool) {
    return std::string(tool) + " (NE tools) " + NE_TOOLS_VERSION + "\n";
}

}  // namespace io
