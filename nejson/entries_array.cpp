// "module", "description" and "entries": the entry table's points with the
// names the resident and non-resident tables give their ordinals, a
// resident name replacing a non-resident one as in the listing.
#include <vector>

#include "neformat/entry_table.h"
#include "neformat/name_table.h"
#include "nejson/object_writer.h"

namespace nejson {

namespace {

// The listing keeps slots for ordinals below this; a bundle that reaches it
// refuses the file.
constexpr unsigned MAX_ENTRY_SLOTS = 4096;

// Where an ordinal's name came from. The none value sets an ordinal without a name apart from one
// whose name is empty: the first is written as null, the second as an empty string.
enum class name_source : std::uint8_t { none, resident, nonresident };

struct entry_name {
    std::string_view name;
    name_source table = name_source::none;
};

// The views own no characters, so the bytes of both name tables must outlive this struct.
struct names {
    std::optional<std::string_view> module;
    std::optional<std::string_view> description;
    // One slot for each 16-bit ordinal, so an ordinal read from a table indexes it without a range
    // check. Slot 0 stays unused, since ordinal 0 marks the module name or the description.
    std::vector<entry_name> by_ordinal = std::vector<entry_name>(0x10000);
};

// Without a NUL, find gives npos and substr keeps the whole name.
std::string_view up_to_nul(std::string_view name) { return name.substr(0, name.find('\0')); }

void take_nonresident(object_writer& w, names& found) {
    if (w.exe().header().value.ne_cbnrestab == 0) return;
    const ne::table_bytes& read = w.exe().nonresident_names();
    if (read.state == ne::table_state::read_failed) w.refuse_read_failure(read.error);
    // A cut table is noted, and the entries it still holds are walked.
    w.note_if_cut(read, "non-resident name table");
    const ne::byte_view table = read.view();
    for (std::size_t at = 0;;) {
        const ne::name_table_step step = ne::read_name_table_entry(table, at);
        if (step.kind != ne::name_step::entry) break;
        const std::string_view name = up_to_nul(step.entry.name.chars());
        const std::uint16_t ordinal = step.entry.ordinal;
        // The first name with ordinal 0 that is not empty becomes the description; later ones are
        // passed over.
        if (ordinal == 0 && !name.empty()) {
            if (!found.description) found.description = name;
        } else if (ordinal != 0) {
            found.by_ordinal[ordinal] = {name, name_source::nonresident};
        }
        at = step.next;
    }
}

void take_resident(object_writer& w, names& found) {
    const ne::resident_names_extent extent =
        w.for_nelist() ? ne::resident_names_extent::header_offsets : ne::resident_names_extent::table_size;
    const ne::table_bytes& read = w.exe().resident_names(extent);
    if (read.state == ne::table_state::read_failed) w.refuse_read_failure(read.error);
    w.note_if_cut(read, "resident name table");
    const ne::byte_view table = read.view();
    for (std::size_t at = 0;;) {
        const ne::name_table_step step = ne::read_name_table_entry(table, at);
        if (step.kind != ne::name_step::entry) break;
        const std::string_view name = up_to_nul(step.entry.name.chars());
        if (step.entry.ordinal == 0) {
            // Unlike the description, a later entry with ordinal 0 replaces the earlier one, and
            // an empty name counts.
            found.module = name;
        } else {
            found.by_ordinal[step.entry.ordinal] = {name, name_source::resident};
        }
        at = step.next;
    }
}

// The listing refuses a table whose bundles reach its last slot; checked
// before any entry is written.
void check_entry_count(object_writer& w, ne::byte_view table) {
    unsigned ordinal = 0;
    for (std::size_t at = 0;;) {
        const ne::entry_bundle_step step = ne::read_entry_bundle(table, at);
        if (step.kind == ne::bundle_step::end) return;
        // Unused bundles count too, as they take up ordinals. A sum of 4095 passes and 4096 is
        // refused; a truncated bundle's entries are added before the walk ends.
        ordinal += step.bundle.entries_present();
        if (ordinal >= MAX_ENTRY_SLOTS) w.refuse(1, "too many entry points");
        if (step.kind == ne::bundle_step::truncated) return;
        at = step.next;
    }
}

void write_entry(object_writer& w, unsigned ordinal, std::uint8_t indicator, const ne::entry_point& point,
                 const entry_name& name) {
    w.json().StartObject();
    w.key("ordinal");
    w.number(ordinal);
    w.key("segment");
    // A movable entry carries its own segment number. For a fixed bundle the indicator is itself
    // the segment, so indicator 3 writes 3.
    if (indicator == ne::BUNDLE_MOVABLE) {
        w.word("movable");
        w.key("movable_segment");
        w.number(point.segment);
    } else if (indicator == 0xFE) {
        w.word("constant");
    } else {
        w.number(indicator);
    }
    w.key("offset");
    w.number(point.offset);
    w.key("exported");
    w.json().Bool((point.flags & 0x01) != 0);
    w.key("shared_data");
    w.json().Bool((point.flags & 0x02) != 0);
    w.key("name");
    w.bytes_or_null(name.table == name_source::none ? std::nullopt : std::optional(name.name));
    w.key("name_table");
    switch (name.table) {
    case name_source::resident: w.word("resident"); break;
    case name_source::nonresident: w.word("nonresident"); break;
    case name_source::none: w.json().Null(); break;
    }
    w.json().EndObject();
}

void write_entries(object_writer& w, const names& found, ne::byte_view table) {
    w.key("entries");
    w.json().StartArray();
    unsigned ordinal = 0;
    for (std::size_t at = 0;;) {
        const ne::entry_bundle_step step = ne::read_entry_bundle(table, at);
        if (step.kind == ne::bundle_step::end) break;
        const ne::entry_bundle& bundle = step.bundle;
        const unsigned present = bundle.entries_present();
        // Unused ordinals are skipped without output: after three entries and an unused bundle of
        // two, the next entry is ordinal 6.
        if (bundle.indicator == ne::BUNDLE_UNUSED) {
            ordinal += present;
        } else {
            // The bound keeps the ordinal inside by_ordinal. From 0xFFFE, a bundle of three writes
            // only 0xFFFF; if unused bundles have carried the count past that, nothing more is
            // written.
            for (unsigned i = 0; i < present && ordinal < 0xFFFF; ++i) {
                ++ordinal;
                write_entry(w, ordinal, bundle.indicator, bundle.entry(i), found.by_ordinal[ordinal]);
            }
        }
        // Tested after the loop, so the entries a truncated bundle does hold are still written.
        if (step.kind == ne::bundle_step::truncated) break;
        at = step.next;
    }
    w.json().EndArray();
}

}  // namespace

void write_names(object_writer& w) {
    // Stays empty when the header gives the entry table no size; the "entries" array is written
    // all the same.
    ne::byte_view table;
    if (w.exe().header().value.ne_cbenttab != 0) {
        const ne::table_bytes& read = w.exe().entry_table();
        if (read.state == ne::table_state::read_failed) w.refuse_read_failure(read.error);
        w.note_if_cut(read, "entry table");
        table = read.view();
        if (w.for_nelist()) check_entry_count(w, table);
    }
    names found;
    // The non-resident table must be taken first, because each later store into by_ordinal
    // overwrites the slot.
    take_nonresident(w, found);
    take_resident(w, found);
    w.key("module");
    w.bytes_or_null(found.module);
    w.key("description");
    w.bytes_or_null(found.description);
    write_entries(w, found, table);
}

}  // namespace nejson
