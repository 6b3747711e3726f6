// "contents": the decoded contents of one resource of a Windows resource
// table, beside its type, name, offset, length and flags. The same facts and
// warnings as nepeek -resources shows under the resource's line: string
// tables, menus, dialogs, accelerators, name tables, group icons and
// cursors, icon, cursor and bitmap heads, fonts and font directories. Other
// types, and every resource of an OS/2 table, have null.
#pragma once

#include <cstdint>

#include "neformat/resource_table.h"
#include "nejson/object_writer.h"

namespace nejson {

// How many bytes the contents of one object may still read: the file's size
// and one resource's limit beside it, as for the report, so that a table
// whose records all name one large resource cannot make an object out of
// all proportion to the file.
struct content_budget {
    explicit content_budget(std::uint64_t file_size);

    std::uint64_t remaining;
    bool spent = false;
};

// Writes the key "contents" and its value for `r`, a resource of `table`.
// A failed read writes null and refuses the file once the section ends.
void write_resource_contents(object_writer& w, const ne::resource_table& table, const ne::resource_entry& r,
                             content_budget& budget);

}  // namespace nejson
