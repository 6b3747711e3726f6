// The decoded lines of the image resources: a group icon's or a group
// cursor's entries with the images they name, and the head of an icon, a
// cursor or a bitmap (its size, planes, bit count and compression, or a
// PNG's size).
#pragma once

#include "neformat/byte_view.h"
#include "neformat/resource_table.h"
#include "nepeek/report.h"

namespace nepeek {

// `bytes` are the resource's first bytes the file holds; an image needs
// only its head.
void write_image(report& run, const ne::resource_entry& r, ne::byte_view bytes);
// `table` is the resource table, searched for the images the group names.
void write_image_group(report& run, const ne::resource_table& table, const ne::resource_entry& r,
                       ne::byte_view bytes);

}  // namespace nepeek
