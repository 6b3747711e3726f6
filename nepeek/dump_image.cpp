#include "nepeek/dump_image.h"

#include <algorithm>

#include "cmdline/console.h"
#include "io/visible_text.h"
#include "neformat/signatures.h"
#include "nepeek/bound_program.h"
#include "nepeek/dlls_and_exports.h"
#include "nepeek/header_info.h"
#include "nepeek/import_file.h"
#include "nepeek/imported_references.h"
#include "nepeek/resources.h"

namespace nepeek {

namespace {

// A table the header sizes at 64 KB or more ends the run with `message`.
void refuse_too_large(report& run, const ne::table_bytes& table, const char* message) {
    if (table.state == ne::table_state::too_large) run.fatal_file(message, nullptr);
}

// Counts the table against the run's memory limit (one without bytes as a
// byte, as every block of the run), then ends the run when the file did not
// give all of it.
void take_table(report& run, const ne::table_bytes& table) {
    cmdline::mem_charge(run.session, std::max<std::size_t>(table.bytes.size(), 1));
    run.end_unless_read(table.state, table.error);
}

void read_ne_header(report& run) {
    const ne::decoded<ne::ne_header>& header = run.exe().header();
    run.end_unless_read(header.state, header.error);
    if (header.value.ne_magic != ne::NE_SIGNATURE) {
        cmdline::msg_fatal(run.session, "Not a new .EXE file -- \"%s\".",
                          {io::visible(run.exe_name()).c_str()});
    }
    run.image.header = header.value;
}

void read_module_references(report& run) {
    const ne::table_bytes& table = run.exe().module_references();
    refuse_too_large(run, table, "Module reference table too large");
    take_table(run, table);
}

// The header gives no size for the imported names: they reach to the end of
// the last module name, or to the next table that follows them. Without
// module references there are none.
void read_imported_names(report& run) {
    const ne::table_bytes& table = run.imported_names();
    if (table.state == ne::table_state::absent) return;
    // No bytes at all: the length byte of the last module name is missing,
    // and the table's size is not known.
    if (table.bytes.empty()) run.end_unless_read(table.state, table.error);
    refuse_too_large(run, table, "Imported names table too large");
    take_table(run, table);
}

// The table is walked from length byte to length byte before its size is
// known, so the file's end inside the walk comes first.
void read_resident_names(report& run) {
    const ne::table_bytes& table = run.resident_names();
    run.end_unless_read(table.state, table.error);
    refuse_too_large(run, table, "Resident name table too large");
    take_table(run, table);
    run.image.resident_names = table.view();
}

void read_nonresident_names(report& run) {
    const ne::table_bytes& table = run.exe().nonresident_names();
    if (table.state == ne::table_state::absent) return;
    take_table(run, table);
    run.image.nonresident_names = table.view();
}

void read_segment_table(report& run) {
    const ne::table_bytes& table = run.exe().segment_table();
    refuse_too_large(run, table, "Segment table too large");
    take_table(run, table);
}

}  // namespace

void dump_image(report& run) {
    read_ne_header(run);
    read_module_references(run);
    read_imported_names(run);
    read_resident_names(run);
    read_nonresident_names(run);
    read_segment_table(run);
    read_dll_directory(run);

    const report_settings& settings = run.settings;
    if (settings.show_header_info) write_header_info(run);
    if (settings.show_dlls_called) list_dlls_called(run);
    if (settings.show_exports) list_exported_entry_points(run);
    if (settings.show_resources && !settings.make_import_file) list_resources(run);
    if (settings.show_imports) list_imported_references(run);
    if (settings.make_import_file) write_import_file(run);
}

}  // namespace nepeek
