// The functions the executable imports, once each and sorted, read from the
// relocation records of every segment.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

void list_imported_references(report& run);

}  // namespace nepeek
