// The tables the report reads before it writes any section: a table it
// cannot have whole refuses the file, in the report's words and order.
#include "nejson/object_writer.h"

namespace nejson {

namespace {

void refuse_too_large(object_writer& w, const ne::table_bytes& table, std::string_view message) {
    if (table.state == ne::table_state::too_large) w.refuse_named(message);
}

}  // namespace

void check_report_tables(object_writer& w) {
    ne::image& exe = w.exe();
    const ne::table_bytes& references = exe.module_references();
    refuse_too_large(w, references, "Module reference table too large");
    w.refuse_unless_read(references.state, references.error);

    const ne::table_bytes& imported = exe.imported_names(ne::imported_names_extent::to_next_table);
    if (imported.state != ne::table_state::absent) {
        // No bytes at all: the last module name's length byte is missing.
        if (imported.bytes.empty()) w.refuse_unless_read(imported.state, imported.error);
        refuse_too_large(w, imported, "Imported names table too large");
        w.refuse_unless_read(imported.state, imported.error);
    }

    // The walk of the resident names meets the file's end before their size.
    const ne::table_bytes& resident = exe.resident_names(ne::resident_names_extent::table_size);
    w.refuse_unless_read(resident.state, resident.error);
    refuse_too_large(w, resident, "Resident name table too large");

    const ne::table_bytes& nonresident = exe.nonresident_names();
    if (nonresident.state != ne::table_state::absent) w.refuse_unless_read(nonresident.state, nonresident.error);

    const ne::table_bytes& segments = exe.segment_table();
    refuse_too_large(w, segments, "Segment table too large");
    w.refuse_unless_read(segments.state, segments.error);
}

}  // namespace nejson
