// The decoded contents of the text-like Windows resources (string tables,
// menus, dialogs, accelerators and name tables), written under each
// resource's line in the Resources section.
#pragma once

#include "neformat/byte_view.h"
#include "neformat/resource_table.h"
#include "nepeek/report.h"

namespace nepeek {

// Each writes the decoded lines of one resource under its line in the
// Resources section; `bytes` are the resource's bytes the file holds
// (`r.length` is what the table states).
void write_string_table(report& run, const ne::resource_entry& r, ne::byte_view bytes);
void write_menu(report& run, const ne::resource_entry& r, ne::byte_view bytes);
void write_dialog(report& run, const ne::resource_entry& r, ne::byte_view bytes);
void write_accelerators(report& run, const ne::resource_entry& r, ne::byte_view bytes);
void write_name_table(report& run, const ne::resource_entry& r, ne::byte_view bytes);

}  // namespace nepeek
