// "contents": the decoded contents of one resource of a Windows resource
// table, beside its type, name, offset, length and flags. The same facts and
// warnings as nepeek -resources shows under the resource's line: string
// tables, menus, dialogs, accelerators, name tables, group icons and
// cursors, icon, cursor and bitmap heads, fonts and font directories. Other
// types, and every resource of an OS/2 table, have null.
#pragma once

#include <cstdint>

#include "neformat/resource_content_warnings.h"
#include "neformat/resource_table.h"
#include "nejson/object_writer.h"

namespace nejson {

// Writes the key "contents" and its value for `r`, a resource of `table`.
// A failed read writes null and refuses the file once the section ends.
void write_resource_contents(object_writer& w, const ne::resource_table& table, const ne::resource_entry& r,
                             ne::resource_content_budget& budget);

}  // namespace nejson
