// The first section of the report: the title, the bound-program lines and
// the facts of the NE header, one dotted line each.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

void write_header_info(report& run);

}  // namespace nepeek
