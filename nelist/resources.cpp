/*
 * Lists the resource table as one tab-separated line per resource, then reports on the error
 * stream why the list may be incomplete. A damaged table does not end the run here: the entries
 * that were read are printed, and the function returns normally.
 */
#include "nelist/resources.h"

#include <cstdio>
#include <optional>

#include "neformat/resource_table.h"
#include "nelist/cut_file_note.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"

namespace nelist {

namespace {

// A stored name stops at its first NUL, and a name lying outside the table prints as "(null)".
// is_type tells the number formatter whether the integer is a type or a resource's own id.
void write_id(listing& run, const ne::resource_id& id, ne::resource_form form, bool is_type) {
    switch (id.kind) {
    case ne::resource_id::named: run.out.name(up_to_nul(id.name)); return;
    case ne::resource_id::name_outside: run.out.str(MISSING_NAME); return;
    case ne::resource_id::integer: run.out.str(ne::resource_number_text(id, form, is_type)); return;
    }
}

}  // namespace

bool lists_resources(const listing_options& options) {
    return options.resources && options.full_listing && !options.desc_only && !options.magic_only;
}

void list_resources(listing& run) {
    note_if_cut(run, run.image().resource_table_bytes(), "resource table");
    const ne::resource_table& resources = run.image().resources();

    run.out.str("begin resource\n");
    for (const ne::resource_entry& r : resources.resources) {
        run.out.ch('\t');
        write_id(run, r.type, resources.form, true);
        run.out.ch('\t');
        write_id(run, r.id, resources.form, false);
        run.out.ch('\t').hex(r.offset, 8).ch('\t').hex(r.length, 6).ch('\t').hex(r.flags, 4).ch('\n');
    }
    run.out.ch('\n');

    // The shift message has 68 characters besides the number; with ten digits and the NUL it needs
    // 79 bytes.
    char note[96];
    switch (resources.state) {
    case ne::resource_table_state::shift_too_large:
        std::snprintf(note, sizeof note, "nelist: resource alignment shift %u is too large; no resources listed\n",
                      unsigned{resources.shift});
        run.warn(note);
        break;
    case ne::resource_table_state::truncated:
        run.warn("nelist: the resource table ends inside a record\n");
        break;
    case ne::resource_table_state::whole: break;
    }
}

}  // namespace nelist
