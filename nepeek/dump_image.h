// Reading the NE header and the tables the report needs from the image,
// then writing the report's sections in their order.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

// Dumps the NE executable that detection found. Every table is read before
// the first section is written, so a damaged table ends the run before any
// of the report.
void dump_image(report& run);

}  // namespace nepeek
