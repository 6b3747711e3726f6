/*
 * Fills the slots of run.entries, indexed by ordinal, and prints them as the entry section or as
 * export lines. load_entries sets the order: the slots are reset, the entry table gives segments
 * and offsets, and the non-resident names come before the resident ones, so that a resident name
 * replaces a non-resident one at the same ordinal. Printing comes last, since it needs the module
 * name that load_resident_names finds.
 */
#include "nelist/entries.h"

#include <algorithm>

#include "io/visible_text.h"
#include "neformat/entry_table.h"
#include "nelist/cut_file_note.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"

namespace nelist {

void load_entries(listing& run) {
    run.entries.entry_slots.assign(MAX_ENTRY_SLOTS, entry_slot{});
    load_entry_table(run);
    // With -DESCRIPTION this call ends the run at the first description it meets, so the test
    // below is reached only when there is none.
    load_nonresident_names(run);
    // A file without a description has nothing to show for -DESCRIPTION;
    // among several files its line stays, empty after the name.
    if (run.options.desc_only) {
        if (!run.line_prefix.empty()) run.out.str(run.line_prefix).ch('\n');
        run.end_run(0);
    }
    load_resident_names(run);
    if (run.options.full_listing) {
        list_entries(run);
    } else if (run.options.export_mode) {
        list_exports(run);
    }
}

void load_entry_table(listing& run) {
    const std::uint16_t size = run.ne_hdr.ne_cbenttab;
    if (size == 0) return;
    const ne::table_bytes& read = run.checked(run.image().entry_table());
    note_if_cut(run, read, "entry table");
    const ne::byte_view table = read.view();

    std::vector<entry_slot>& slots = run.entries.entry_slots;
    unsigned ordinal = 0;
    std::size_t at = 0;
    for (;;) {
        ne::entry_bundle_step step = ne::read_entry_bundle(table, at);
        if (step.kind == ne::bundle_step::end) break;
        const ne::entry_bundle& bundle = step.bundle;
        // Only the entries whose bytes lie in the table are taken; a bundle
        // cut short by the table's end is the last one.
        unsigned defined = bundle.entries_present();
        // A bundle that reaches ordinal 4096 fails before any of its entries
        // is stored, so that no entry lands beyond the last slot.
        if (ordinal + defined >= MAX_ENTRY_SLOTS) run.fail(1, "too many entry points");
        // An unused bundle uses up ordinals without storing anything: after ordinals 1 to 3, one
        // that counts 5 leaves slots 4 to 8 at segment 0, and the next entry gets ordinal 9.
        if (bundle.indicator == ne::BUNDLE_UNUSED) {
            ordinal += defined;
        } else {
            for (unsigned i = 0; i < defined; ++i) {
                ne::entry_point point = bundle.entry(i);
                // Counting up before the access gives the first entry ordinal 1 and leaves slot 0
                // empty.
                entry_slot& slot = slots[++ordinal];
                slot.segment = point.segment;
                slot.offset = point.offset;
            }
        }
        if (step.kind == ne::bundle_step::truncated) break;
        at = step.next;
    }
    // Ordinals of unused bundles are included, so a loop up to this count still has to skip slots
    // whose segment is 0.
    run.entries.entry_count = ordinal;
}

void list_entries(listing& run) {
    entry_state& entries = run.entries;
    run.out.str("modname ").name(entries.module_name.value_or(MISSING_NAME)).str("\n\n");
    run.out.str("begin entry\n");
    for (unsigned ordinal = 1; ordinal <= entries.entry_count; ++ordinal) {
        const entry_slot& slot = entries.entry_slots[ordinal];
        if (slot.segment == 0) continue;
        run.out.ch('\t').dec(slot.segment).ch('\t').hex(slot.offset, 4).ch('\t').dec(ordinal);
        if (slot.name) {
            run.out.ch('\t').name_left(*slot.name, 30);
            // gp_segment and gp_offset are set while listing, so code that needs them must run
            // after list_entries; list_exports does not set them.
            if (*slot.name == "__GP") {
                entries.gp_segment = slot.segment;
                entries.gp_offset = slot.offset;
            }
        }
        run.out.ch('\n');
    }
    run.out.ch('\n');
}

void list_exports(listing& run) {
    const entry_state& entries = run.entries;
    std::string_view module = entries.module_name.value_or(MISSING_NAME);
    for (unsigned ordinal = 1; ordinal <= entries.entry_count; ++ordinal) {
        const entry_slot& slot = entries.entry_slots[ordinal];
        if (slot.segment == 0 || !slot.name) continue;
        // A suspect name goes out as a warning in place of its export line, so it does not mix
        // with the real exports.
        if (is_repeated_char_name(*slot.name)) {
            std::string warning = "Warning: mangled name? ";
            warning.append(io::visible(module)).append(".").append(std::to_string(ordinal));
            warning.append(": \"").append(io::visible(*slot.name)).append("\"\n");
            run.warn(warning);
        } else {
            run.out.name(module).str(" . ").dec(ordinal).ch('\t').name(*slot.name).ch('\n');
        }
    }
}

// "AA" is still an ordinary name, "AAA" is a repeated one, and an empty name gives false.
bool is_repeated_char_name(std::string_view name) {
    return name.size() >= 3 &&
           std::all_of(name.begin(), name.end(), [&](char c) { return c == name.front(); });
}

}  // namespace nelist
