// The decoded contents of the standard resources of a Windows resource
// table, each written under its resource's line in the Resources section:
// the text-like types (string tables, menus, dialogs, accelerators, name
// tables), the images (group icons and cursors, icons, cursors, bitmaps) and
// the fonts (fonts and font directories). Other types keep their one line.
#pragma once

#include <cstdint>

#include "neformat/resource_content_warnings.h"
#include "neformat/resource_table.h"
#include "nepeek/report.h"

namespace nepeek {

// Reads the bytes of `r`, a resource of `table`, and writes its decoded
// lines; writes nothing for a type that is not decoded. A damaged content
// ends its lines with a warning; only a failed read ends the run. Once
// `budget` cannot hold a resource's bytes, a warning says so and no further
// contents are decoded.
void write_resource_contents(report& run, const ne::resource_table& table, const ne::resource_entry& r,
                             ne::resource_content_budget& budget);

}  // namespace nepeek
