/*
 * Takes one file from opening to closing: it locates the NE header, checks it, then writes either
 * the full listing or the export lines. Each step leaves its result in the listing, ne_offset
 * first and ne_hdr next, so the order of the steps is fixed. The code relies on fail, fail_system
 * and end_run not returning.
 */
#include "nelist/dump_file.h"

#include <cerrno>

#include "neformat/signatures.h"
#include "nelist/codeview.h"
#include "nelist/disassembly.h"
#include "nelist/entries.h"
#include "nelist/header_lines.h"
#include "nelist/listing.h"
#include "nelist/relocations.h"
#include "nelist/resources.h"
#include "nelist/segments.h"

namespace nelist {

namespace {

// The DOS header: its signature, the mark of a new header, and e_lfanew.
void read_dos_header(listing& run) {
    const ne::new_header_location& where = run.image().new_header();
    if (where.error != 0) {
        errno = where.error;
        run.fail_system();
    }
    if (!where.is_dos_executable()) run.fail(1, "not an executable");
    if (!where.found()) {
        // With -MAGIC a plain DOS executable is an answer with status 0, not a failure.
        if (run.options.magic_only) {
            run.out.str(run.line_prefix).str("MZ -- not a new executable\n");
            run.end_run(0);
        }
        run.fail(1, "not a segmented (new) executable");
    }
    run.ne_offset = where.offset;
}

void read_ne_header(listing& run) {
    const ne::decoded<ne::ne_header>& header = run.image().header();
    if (header.state == ne::table_state::read_failed) {
        errno = header.error;
        run.fail_system();
    }
    run.ne_hdr = header.value;
}

void list_sections(listing& run) {
    // Goes first because with -DESCRIPTION it ends the run before any section is written, and
    // because list_disassembly takes its labels from the entries loaded here.
    load_entries(run);
    list_segments(run);
    if (run.ne_hdr.ne_autodata != 0 && !has_null_segment(run)) run.out.str("No NULL segment\n\n");
    load_module_refs(run);
    load_imported_names(run);
    list_codeview(run);
    list_module_refs(run);
    if (!run.options.no_reloc) list_relocations(run);
    if (run.options.disassemble) list_disassembly(run);
}

int list_exports_only(listing& run) {
    // A module that is not a library gets no export lines; the 1 becomes the status dump_file
    // returns, after it has closed the file.
    if (!(run.ne_hdr.ne_flags & ne::NE_FLAGS_LIBRARY)) return 1;
    run.out.str(";\n; ").name(run.file_name).ch('\n');
    load_entries(run);
    return 0;
}

}  // namespace

int dump_file(listing& run) {
    run.open_file();
    if (run.options.assume_ne) {
        run.ne_offset = 0;
    } else {
        read_dos_header(run);
    }
    read_ne_header(run);
    if (run.options.magic_only) {
        run.out.str(run.line_prefix).str(signature_text(run.ne_hdr.ne_magic)).ch('\n');
        run.end_run(0);
    }
    // A module of resources alone, such as a font, has no segments; its
    // resources are listed all the same, and -DESCRIPTION and -EXPORTS,
    // which read the name tables only, work on it as on any other.
    const bool resources = lists_resources(run.options);
    const bool names_only = run.options.desc_only || !run.options.full_listing;
    // The exemption needs the NE signature: with any other one, even -EXPORTS goes through
    // check_file_type. -ASSUME skips the check altogether.
    if (!run.options.assume_ne && !((resources || names_only) && run.ne_hdr.ne_magic == ne::NE_SIGNATURE)) {
        check_file_type(run);
    }
    run.align_unit = compute_align_unit(run.ne_hdr.ne_align);

    int status = 0;
    if (run.options.full_listing) {
        if (!run.options.desc_only) print_header_lines(run);
        if (resources) {
            list_resources(run);
        } else {
            list_sections(run);
        }
    } else {
        status = list_exports_only(run);
    }
    run.close_file();
    return status;
}

}  // namespace nelist
