// Loading the NE header and the tables the report needs, then writing the
// report's sections in their order.
#pragma once

#include <cstdint>

#include "nepeek/report.h"

namespace nepeek {

void dump_image(report& run, std::uint32_t ne_offset);

// The loaders, in the order dump_image calls them.
void read_ne_header(report& run, std::uint32_t ne_offset);
void read_module_table(report& run);
void read_import_names(report& run);
void read_resident_table(report& run);
void read_nonresident_table(report& run);
void read_segment_table(report& run);

}  // namespace nepeek
