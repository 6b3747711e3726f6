// The decoded contents of the standard resources of a Windows resource
// table, each written under its resource's line in the Resources section:
// the text-like types (string tables, menus, dialogs, accelerators, name
// tables), the images (group icons and cursors, icons, cursors, bitmaps) and
// the fonts (fonts and font directories). Other types keep their one line.
#pragma once

#include <cstdint>

#include "neformat/resource_table.h"
#include "nepeek/report.h"

namespace nepeek {

// How many bytes the contents of one report may still read. The resources
// of a sound file do not share their bytes, so they read the file once at
// most; a table whose thousands of records name the same large resource
// would otherwise make a report out of all proportion to the file.
struct content_budget {
    // The file's size and one resource's limit beside it.
    explicit content_budget(std::uint64_t file_size);

    std::uint64_t remaining;
    bool spent = false;  // the warning has been written
};

// Reads the bytes of `r`, a resource of `table`, and writes its decoded
// lines; writes nothing for a type that is not decoded. A damaged content
// ends its lines with a warning; only a failed read ends the run. Once
// `budget` cannot hold a resource's bytes, a warning says so and no further
// contents are decoded.
void write_resource_contents(report& run, const ne::resource_table& table, const ne::resource_entry& r,
                             content_budget& budget);

}  // namespace nepeek
