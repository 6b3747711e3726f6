#include "nelist/fixups.h"

#include <cstring>

#include "io/line_writer.h"
#include "io/visible_text.h"
#include "nelist/entries.h"
#include "nelist/imported_names.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"
#include "nelist/segment_image.h"

namespace nelist {

void segment_fixups::walk_fixups(ne::byte_view records, fixup_receiver& receiver) { walk(records, receiver); }

// Every call inlined, so that a record's values go from the walk to the
// text of its line without a trip through memory.
[[gnu::flatten]] void segment_fixups::walk_fixups(ne::byte_view records, fixup_lines& lines) { walk(records, lines); }

namespace {

// The record's line, stored in `line` with its kind and two target values;
// false for an operating-system fixup, which has no line.
bool take_target(fixup_line& line, const ne::relocation_record& r, const std::vector<entry_slot>& slots) {
    line.record = r;
    switch (r.target_type()) {
    case ne::NR_INTERNAL_REF:
        if (r.nr_segno() != ne::NR_MOVABLE_SEGMENT) {
            line.kind = 's';
            line.first = r.nr_segno();
        } else if (r.nr_entry() < slots.size() && slots[r.nr_entry()].name) {
            line.kind = 'n';
            line.first = 0;
        } else {
            line.kind = 'm';
            line.first = OWN_MODULE;
        }
        line.second = r.nr_entry();
        return true;
    case ne::NR_IMPORT_ORDINAL:
    case ne::NR_IMPORT_NAME:
        line.kind = r.target_type() == ne::NR_IMPORT_ORDINAL ? 'm' : 'i';
        line.first = r.nr_mod();
        line.second = r.nr_proc();
        return true;
    default: return false;
    }
}

}  // namespace

template <typename receiver_type>
void segment_fixups::walk(ne::byte_view records, receiver_type& receiver) {
    const std::vector<entry_slot>& slots = run_.entries.entry_slots;
    // The last record line, kept here while the segment is walked: its
    // chain lines show it again.
    fixup_line line = last_fixup_;
    ne::relocation_record r;
    for (std::size_t at = 0; ne::decode_relocation_record(records.tail(at), r);
         at += ne::relocation_record::SIZE) {
        // Taken before the record's own line can rewrite the location.
        const std::uint16_t next = image_.link_at(r.nr_soff);
        // An operating-system fixup has no line, and its chain would only
        // repeat the target of some earlier record.
        if (!take_target(line, r, slots)) continue;
        found(r.nr_soff, line, receiver);
        if (!r.additive()) {
            visited_.set(r.nr_soff);
            // Most records are alone at their location.
            if (next != CHAIN_END && !visited_.test(next)) walk_chain(next, line, receiver);
        }
    }
    last_fixup_ = line;
}

template <typename receiver_type>
void segment_fixups::walk_chain(std::uint16_t next, const fixup_line& line, receiver_type& receiver) {
    for (std::uint16_t location = next; location != CHAIN_END && !visited_.test(location);) {
        visited_.set(location);
        const std::uint16_t link = image_.link_at(location);
        found(location, line, receiver);
        // The first chained location is listed even at offset 0; a later
        // link of 0 ends the chain.
        if (link == 0) break;
        location = link;
    }
}

template <typename receiver_type>
void segment_fixups::found(std::uint16_t location, const fixup_line& line, receiver_type& receiver) {
    const ne::relocation_record& record = line.record;
    if (record.nr_stype == ne::NR_STYPE_SEGMENT) {
        // The loader stores the selector here: the segment number (or the
        // module index's low byte), sign-extended so the movable marker
        // becomes 0xFFFF. A SEG addend is read after this, and the records
        // after this one find it in their chains.
        auto low_byte = static_cast<std::int8_t>(record.target_low & 0xFF);
        image_.set_word(location, static_cast<std::uint16_t>(static_cast<std::int16_t>(low_byte)));
    }
    receiver.fixup(location, line);
}

fixup_lines::fixup_lines(listing& run, fixup_targets& targets, const segment_image& image,
                         unsigned segment_number)
    : out_(run.out), targets_(targets), image_(image) {
    io::text_cursor start(line_start_);
    start.ch('\t').dec(segment_number & 0xFFFF).ch('\t');
    line_start_size_ = static_cast<std::size_t>(start.end() - line_start_);
}

void fixup_lines::fixup(std::uint16_t location, const fixup_line& line) {
    // The numbers and tabs before the target take 12 bytes; the source type,
    // its addend and the line end after it, 24.
    constexpr std::size_t LINE_ROOM = 16 + fixup_targets::SHORT_TARGET_ROOM + 32;
    char8_t* at;
    if (line.kind == 's') {
        at = fixup_targets::write_segment_target(start_line(out_.reserve(LINE_ROOM), location), line);
    } else {
        const target_text_cache::entry& kept = targets_.kept_text(line);
        at = fixup_targets::write_kept_target(start_line(out_.reserve(LINE_ROOM), location), line, kept);
        if (!at) return write_long_line(location, line);
    }
    out_.commit(end_line(at, location, line.record));
}

void fixup_lines::write_long_line(std::uint16_t location, const fixup_line& line) {
    const fixup_targets::target_names names = targets_.names_of(line);
    io::line_writer out(out_, 16 + fixup_targets::room(names) + 32);
    out.skip_to(start_line(out.end(), location));
    targets_.print_target(out, line, names);
    out.skip_to(end_line(out.end(), location, line.record));
}

char8_t* fixup_lines::start_line(char8_t* at, std::uint16_t location) const {
    // The piece is stored whole and the line goes on after its size.
    std::memcpy(at, line_start_, sizeof line_start_);
    at = io::write_hex(at + line_start_size_, location, 4);
    *at = u8'\t';
    return at + 1;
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

void fixup_targets::print_target(io::text_cursor& out, const fixup_line& line, const target_names& names) const {
    print_kept_part(out, line, names);
    if (line.kind == 'm') out.dec(line.second);
}

void fixup_targets::print_kept_part(io::text_cursor& out, const fixup_line& line, const target_names& names) {
    out.ch('[').ch(line.kind).str("] ");
    switch (line.kind) {
    case 's': out.dec(line.first).ch(' ').hex(line.second, 4); break;
    case 'i': out.name(names.first).ch(' ').name(names.second); break;
    case 'm': out.name(names.first).ch(' '); break;
    case 'n':
        out.name(names.first).str(" /* ").name(names.second).ch(' ').dec(line.second).str(" */");
        break;
    }
}

std::size_t fixup_targets::kept_part_size(const fixup_line& line, const target_names& names) {
    // The brackets, the kind and the space, then the names in their visible
    // form with what stands between and after them (the ordinal of an `n`
    // line counted as five digits).
    const std::size_t around = line.kind == 'n' ? 4 + 1 + 5 + 3 : 1;
    return 4 + io::visible_size(names.first) + around + io::visible_size(names.second);
}

void fixup_targets::write_target(io::text_output& out, const fixup_line& line) {
    if (line.kind == 's') return out.commit(write_segment_target(out.reserve(SHORT_TARGET_ROOM), line));
    if (char8_t* end = write_kept_target(out.reserve(SHORT_TARGET_ROOM), line, kept_text(line))) {
        return out.commit(end);
    }
    const target_names names = names_of(line);
    io::line_writer piece(out, room(names));
    print_target(piece, line, names);
}

char8_t* fixup_targets::write_segment_target(char8_t* at, const fixup_line& line) {
    io::text_cursor out(at);
    return out.str("[s] ").dec(line.first).ch(' ').hex(line.second, 4).end();
}

char8_t* fixup_targets::write_kept_target(char8_t* at, const fixup_line& line, const target_text_cache::entry& kept) {
    // Most targets fit in the first piece.
    constexpr std::size_t FIRST_PIECE = 24;
    std::memcpy(at, kept.text, FIRST_PIECE);
    if (kept.size > FIRST_PIECE) {
        if (kept.size == target_text_cache::TOO_LONG) return nullptr;
        std::memcpy(at + FIRST_PIECE, kept.text + FIRST_PIECE, target_text_cache::TEXT_ROOM - FIRST_PIECE);
    }
    at += kept.size;
    return line.kind == 'm' ? io::write_dec(at, line.second) : at;
}

const target_text_cache::entry& fixup_targets::keep_text(const fixup_line& line, std::uint64_t key) {
    const target_names names = names_of(line);
    target_text_cache::entry& kept = cache_.replace(key);
    // Each byte of a name takes at least one character.
    if (names.first.size() + names.second.size() > target_text_cache::TEXT_ROOM ||
        kept_part_size(line, names) > target_text_cache::TEXT_ROOM) {
        kept.size = target_text_cache::TOO_LONG;
        return kept;
    }
    io::text_cursor text(kept.text);
    print_kept_part(text, line, names);
    kept.size = static_cast<std::uint32_t>(text.end() - kept.text);
    return kept;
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

namespace {

constexpr const char* source_type_text(std::uint8_t nr_stype) {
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

// Each source type's name after the tab that comes before it on a line, as
// one piece of four bytes by the type's byte.
struct source_type_names {
    char8_t tab_and_name[256][4];
};

constexpr source_type_names make_source_type_names() {
    source_type_names names{};
    for (int stype = 0; stype < 256; ++stype) {
        const char* name = source_type_text(static_cast<std::uint8_t>(stype));
        names.tab_and_name[stype][0] = u8'\t';
        for (int i = 0; i < 3; ++i) names.tab_and_name[stype][i + 1] = static_cast<char8_t>(name[i]);
    }
    return names;
}

constexpr source_type_names SOURCE_TYPE_NAMES = make_source_type_names();

}  // namespace

char8_t* fixup_lines::end_line(char8_t* at, std::uint16_t location, const ne::relocation_record& record) const {
    std::memcpy(at, SOURCE_TYPE_NAMES.tab_and_name[record.nr_stype], 4);
    at += 4;
    if (record.additive()) at = write_addend(at, location, record.nr_stype);
    *at = u8'\n';
    return at + 1;
}

std::string_view source_type_name(std::uint8_t nr_stype) { return source_type_text(nr_stype); }

// The value the location holds for the target to be added to, as wide as
// the source type.
char8_t* fixup_lines::write_addend(char8_t* at, std::uint16_t location, std::uint8_t nr_stype) const {
    io::text_cursor out(at);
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
    return out.end();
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
