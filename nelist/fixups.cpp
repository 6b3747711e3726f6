#include "nelist/fixups.h"

#include "nelist/entries.h"
#include "nelist/imported_names.h"
#include "io/line_writer.h"
#include "io/visible_text.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"
#include "nelist/segment_image.h"

namespace nelist {

void segment_fixups::walk_fixups(ne::byte_view records, fixup_receiver& receiver) {
    const std::vector<entry_slot>& slots = run_.entries.entry_slots;
    // Each record is decoded in place: it is the one its line shows, and the
    // chain lines after it show it again.
    ne::relocation_record& r = last_fixup_.record;
    for (std::size_t at = 0; ne::decode_relocation_record(records.tail(at), r);
         at += ne::relocation_record::SIZE) {
        // Taken before the record's own line can rewrite the location.
        const std::uint16_t next = image_.link_at(r.nr_soff);
        switch (r.target_type()) {
        case ne::NR_INTERNAL_REF:
            if (r.nr_segno() != ne::NR_MOVABLE_SEGMENT) {
                found(r.nr_soff, 's', r.nr_segno(), r.nr_entry(), receiver);
            } else if (r.nr_entry() < slots.size() && slots[r.nr_entry()].name) {
                found(r.nr_soff, 'n', 0, r.nr_entry(), receiver);
            } else {
                found(r.nr_soff, 'm', OWN_MODULE, r.nr_entry(), receiver);
            }
            break;
        case ne::NR_IMPORT_ORDINAL: found(r.nr_soff, 'm', r.nr_mod(), r.nr_proc(), receiver); break;
        case ne::NR_IMPORT_NAME: found(r.nr_soff, 'i', r.nr_mod(), r.nr_proc(), receiver); break;
        default:
            // An operating-system fixup has no line, and its chain would
            // only repeat the target of some earlier record.
            continue;
        }
        if (!r.additive()) walk_chain(r.nr_soff, next, receiver);
    }
}

void segment_fixups::walk_chain(std::uint16_t start, std::uint16_t next, fixup_receiver& receiver) {
    visited_.set(start);
    for (std::uint16_t location = next; location != CHAIN_END && !visited_.test(location);) {
        visited_.set(location);
        const std::uint16_t link = image_.link_at(location);
        found(location, CHAIN_LINE, 0, 0, receiver);
        // The first chained location is listed even at offset 0; a later
        // link of 0 ends the chain.
        if (link == 0) break;
        location = link;
    }
}

void segment_fixups::found(std::uint16_t location, char kind, std::uint16_t first, std::uint16_t second,
                           fixup_receiver& receiver) {
    if (kind != CHAIN_LINE) {
        last_fixup_.kind = kind;
        last_fixup_.first = first;
        last_fixup_.second = second;
    }
    const ne::relocation_record& record = last_fixup_.record;
    if (record.nr_stype == ne::NR_STYPE_SEGMENT) {
        // The loader stores the selector here: the segment number (or the
        // module index's low byte), sign-extended so the movable marker
        // becomes 0xFFFF. A SEG addend is read after this, and the records
        // after this one find it in their chains.
        auto low_byte = static_cast<std::int8_t>(record.target_low & 0xFF);
        image_.set_word(location, static_cast<std::uint16_t>(static_cast<std::int16_t>(low_byte)));
    }
    receiver.fixup(location, last_fixup_);
}

void segment_fixups::fixup(std::uint16_t location, const fixup_line& line) {
    const fixup_targets::target_names names = targets_.names_of(line);
    // Besides the target, the numbers, tabs and the source type of a line
    // take well under 64 bytes.
    io::line_writer out(run_.out, 64 + fixup_targets::room(names));
    out.str(line_start_).hex(location, 4).ch('\t');
    targets_.print_target(out, line, names);
    out.ch('\t');
    print_source_type(out, location, line.record);
    out.ch('\n');
}

fixup_targets::target_names fixup_targets::names_of(const fixup_line& line) const {
    switch (line.kind) {
    case 'i': {
        std::string_view module = module_text(line);  // upper-cased before the procedure is read
        return {module, imported_name(run_, line.second)};
    }
    case 'm': return {module_text(line), {}};
    case 'n':
        return {run_.entries.entry_slots[line.second].name.value_or(MISSING_NAME),
                run_.entries.module_name.value_or(MISSING_NAME)};
    default: return {};
    }
}

std::size_t fixup_targets::room(const target_names& names) {
    // The brackets, the kind, the spaces, the comment marks and the numbers
    // take well under 32 bytes.
    return 32 + io::visible_room(names.first.size() + names.second.size());
}

void fixup_targets::print_target(io::line_writer& out, const fixup_line& line, const target_names& names) const {
    out.ch('[').ch(line.kind).str("] ");
    switch (line.kind) {
    case 's': out.dec(line.first).ch(' ').hex(line.second, 4); break;
    case 'i': out.name(names.first).ch(' ').name(names.second); break;
    case 'm': out.name(names.first).ch(' ').dec(line.second); break;
    case 'n':
        out.name(names.first).str(" /* ").name(names.second).ch(' ').dec(line.second).str(" */");
        break;
    }
}

void fixup_targets::write_target(io::text_output& out, const fixup_line& line) const {
    const target_names names = names_of(line);
    io::line_writer piece(out, room(names));
    print_target(piece, line, names);
}

std::string_view fixup_targets::module_text(const fixup_line& line) const {
    // Only an internal reference names the file's own module; an import from
    // module 0xFFFF is an import from a module the table does not have.
    if (line.first == OWN_MODULE && line.record.target_type() == ne::NR_INTERNAL_REF) {
        return run_.entries.module_name.value_or(MISSING_NAME);
    }
    // A module index of 0 or above the table's count names no module.
    if (line.first == 0 || line.first > module_names_.size()) return {};
    return module_names_[line.first - 1];
}

void segment_fixups::print_source_type(io::line_writer& out, std::uint16_t location,
                                       const ne::relocation_record& record) {
    out.str(source_type_name(record.nr_stype));
    if (record.additive()) print_addend(out, location, record.nr_stype);
}

std::string_view source_type_name(std::uint8_t nr_stype) {
    switch (nr_stype) {
    case ne::NR_STYPE_LOBYTE: return "BYT";
    case ne::NR_STYPE_SEGMENT: return "SEG";
    case ne::NR_STYPE_FAR_POINTER: return "PTR";
    case ne::NR_STYPE_OFFSET: return "OFF";
    case ne::NR_STYPE_POINTER48: return "P48";
    case ne::NR_STYPE_OFFSET32: return "O32";
    default: return "???";
    }
}

// The value the location holds for the target to be added to, as wide as
// the source type.
void segment_fixups::print_addend(io::line_writer& out, std::uint16_t location, std::uint8_t nr_stype) {
    switch (nr_stype) {
    case ne::NR_STYPE_LOBYTE: out.str(" ADD+").hex(image_.byte_at(location), 2); break;
    case ne::NR_STYPE_SEGMENT:
    case ne::NR_STYPE_OFFSET:
        // A zero word adds nothing and is not shown.
        if (std::uint16_t value = image_.word_at(location); value != 0) out.str(" ADD+").hex(value, 4);
        break;
    case ne::NR_STYPE_FAR_POINTER:
    case ne::NR_STYPE_OFFSET32: out.str(" ADD+").hex(image_.dword_at(location), 8); break;
    case ne::NR_STYPE_POINTER48:
        out.str(" ADD+").hex(image_.word_at(location), 4).ch(':').hex(image_.dword_at(location + 2u), 8);
        break;
    default: out.str(" ADD????"); break;
    }
}

void list_gp_table(listing& run, const segment_image& image) {
    // Each entry is four words; the table ends at a first word of 0, or at the
    // last entry that lies wholly in the image.
    const ne::byte_view bytes = image.view();
    for (std::uint32_t at = run.entries.gp_offset; bytes.contains(at, 8); at += 8) {
        const std::uint16_t w0 = *bytes.u16(at), w1 = *bytes.u16(at + 2);
        const std::uint16_t w2 = *bytes.u16(at + 4), w3 = *bytes.u16(at + 6);
        if (w0 == 0) break;
        run.out.ch('\t').sdec(static_cast<std::int16_t>(w0)).ch('\t').hex(w3, 4);
        run.out.str("\t[g] ").hex(w1, 4).ch(' ').hex(w2, 4).ch('\n');
    }
}

}  // namespace nelist
