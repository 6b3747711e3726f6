// The resources section of the report (-resources): every resource of the
// resource table with its type, name, size and memory flags, then, when the
// module carries a version resource, its version information.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

// Reads the resource table and writes "Resources" and, for the first
// version resource, "Version information". A damaged table or resource is
// reported inside these sections and never ends the run.
void list_resources(report& run);

}  // namespace nepeek
