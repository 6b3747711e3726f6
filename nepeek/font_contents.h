// The decoded lines of font resources (the FNT header's face, version,
// size, resolution, weight, character set and characters) and of font
// directories (each font's ordinal and face).
#pragma once

#include "neformat/byte_view.h"
#include "neformat/resource_table.h"
#include "nepeek/report.h"

namespace nepeek {

// `bytes` are the resource's bytes the file holds.
void write_font(report& run, const ne::resource_entry& r, ne::byte_view bytes);
void write_font_directory(report& run, const ne::resource_entry& r, ne::byte_view bytes);

}  // namespace nepeek
