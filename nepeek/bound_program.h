// Programs bound with the extender's stub: the bound-DLL directory and the
// lines of the header information that name the extender.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

// Finds the bound-DLL directory and loads it into the image; finds nothing,
// silently, in a file that has none.
void read_dll_directory(report& run);

// "Bound in ..." and the configuration switches, when the extender's
// configuration block names the bind stub.
void write_bound_line(report& run);

// "Bound DLLs" and their names, when the directory has entries.
void write_bound_dlls(report& run);

}  // namespace nepeek
