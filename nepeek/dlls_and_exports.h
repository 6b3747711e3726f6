// The modules the executable calls and the names it exports.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

void list_dlls_called(report& run);
void list_exported_entry_points(report& run);

}  // namespace nepeek
