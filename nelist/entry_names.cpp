// Attaching the names of the non-resident and resident name tables to the
// entry slots, and taking the module name and the description from them.
#include "neformat/name_table.h"
#include "nelist/cut_file_note.h"
#include "nelist/entries.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"

namespace nelist {

namespace {

// Conflict and discarding notes; -DESCRIPTION writes nothing but the description.
void write_note(listing& run, std::string_view what, unsigned ordinal, std::string_view name) {
    if (run.options.desc_only) return;
    run.out.str(what).dec(ordinal).str(" - ").name(name).ch('\n');
}

void write_description(listing& run, std::string_view description) {
    if (run.options.desc_only) {
        if (run.line_prefix.empty()) {
            run.out.name(run.file_name).ch('\n').name(description).str("\n\n");
        } else {
            run.out.str(run.line_prefix).name(description).ch('\n');
        }
        run.end_run(0);
    }
    if (run.options.full_listing) {
        run.out.str("description \"").name(description).str("\"\n");
    } else if (run.options.export_mode) {
        run.out.str("; \"").name(description).str("\"\n;\n");
    }
}

bool is_printable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

bool has_text(const std::optional<std::string_view>& name) { return name && !name->empty(); }

}  // namespace

void load_nonresident_names(listing& run) {
    const std::uint16_t size = run.ne_hdr.ne_cbnrestab;
    if (size == 0) return;
    entry_state& entries = run.entries;
    const ne::table_bytes& read = run.checked(run.image().nonresident_names());
    note_if_cut(run, read, "non-resident name table");
    const ne::byte_view table = read.view();
    // The walk ends at the zero length byte, or at an entry that the
    // table's bytes do not hold whole.
    for (std::size_t at = 0;;) {
        ne::name_table_step step = ne::read_name_table_entry(table, at);
        if (step.kind != ne::name_step::entry) break;
        std::string_view name = up_to_nul(step.entry.name);
        std::uint16_t ordinal = step.entry.ordinal;
        if (ordinal == 0 && !name.empty()) {
            write_description(run, name);
        } else if (ordinal < MAX_ENTRY_SLOTS) {
            entry_slot& slot = entries.entry_slots[ordinal];
            // Within this table a later name for ordinal 1 replaces an
            // earlier one without a note.
            if (has_text(slot.name) && ordinal > 1) write_note(run, ";; conflict on ", ordinal, *slot.name);
            if (!is_printable(*step.entry.name.u8(0))) run.fail(1, "internal error: bad nres name!");
            slot.name = name;
        } else if (!name.empty()) {
            write_note(run, ";; discarding nres ", ordinal, name);
        }
        at = step.next;
    }
}

void load_resident_names(listing& run) {
    entry_state& entries = run.entries;
    // Offsets from the NE header are 16-bit: the walk ends rather than wrap
    // around to the header's start. The image holds every entry the walk
    // reaches whole, the bytes past the file's end as zero.
    const ne::table_bytes& read = run.checked(run.image().resident_names(ne::resident_names_extent::header_offsets));
    note_if_cut(run, read, "resident name table");
    const ne::byte_view table = read.view();
    for (std::size_t at = 0; at < table.size();) {
        const std::uint8_t length = *table.u8(at);
        if (length == 0) break;
        // The name's bytes and the ordinal word that follows them.
        const ne::byte_view bytes = *table.slice(at + 1, length + 2u);
        std::uint16_t ordinal = *bytes.u16(length);
        std::string_view name = up_to_nul(bytes.slice(0, length).value());
        if (ordinal == 0) {
            entries.module_name = name;
        } else if (ordinal < MAX_ENTRY_SLOTS) {
            entry_slot& slot = entries.entry_slots[ordinal];
            if (has_text(slot.name)) write_note(run, ";; conflict on ", ordinal, *slot.name);
            slot.name = name;
        } else if (!name.empty()) {
            write_note(run, ";; discarding resnam ", ordinal, name);
        }
        at += length + 3u;
    }
}

}  // namespace nelist
