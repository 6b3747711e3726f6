/*
 * Assembles the bytes of a 16-bit NE executable from a description gathered through chained calls.
 * The setters mostly just store what they are given, though entry bundles and imported names are
 * encoded at once, so their call order fixes ordinals and name offsets. build_image then lays the
 * file out front to back on a local copy of the header, filling in each position as it becomes
 * known. Overrides come last: header edits run after all computed fields, and byte patches after
 * the whole file is in place. Building changes nothing in the builder, so it can be repeated.
 */
#include "tests/builder/ne_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace nebuild {

void put_u8(bytes& out, std::uint8_t value) { out.push_back(value); }

// Stores the low byte first whatever the host's byte order: 0x454E becomes 4E 45, the letters
// "NE".
void put_u16(bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(bytes& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

void put_text(bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// The length has to fit its single byte, so a longer name throws before anything is appended.
void put_pascal(bytes& out, const std::string& text) {
    if (text.size() > 255) throw std::length_error("length-prefixed name over 255 characters");
    put_u8(out, static_cast<std::uint8_t>(text.size()));
    put_text(out, text);
}

// Grows the buffer with zeros when the word lies past its end, so callers may write at any offset
// without sizing the buffer first.
void set_u16(bytes& out, std::size_t offset, std::uint16_t value) {
    if (out.size() < offset + 2) out.resize(offset + 2, 0);
    out[offset] = static_cast<std::uint8_t>(value & 0xFF);
    out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void set_u32(bytes& out, std::size_t offset, std::uint32_t value) {
    set_u16(out, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    set_u16(out, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// `first` is an extra byte put before the file, not a replacement for its first byte, so
// everything in `file` then lies one byte further on. When the path can't be opened, the stream
// stays failed through the writes and the result is false.
bool write_file(const std::string& path, const bytes& file, std::optional<std::uint8_t> first) {
    std::ofstream out(path, std::ios::binary);
    if (first) out.put(static_cast<char>(*first));
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

// `module` counts from 1 in the order of the module references: with KERNEL added first, module 1
// and ordinal 5 mean the fifth ordinal of KERNEL.
relocation import_ordinal(std::uint8_t stype, std::uint16_t soff, std::uint16_t module,
                          std::uint16_t ordinal) {
    return {stype, ne::NR_IMPORT_ORDINAL, soff, module, ordinal};
}

// `name_offset` is an offset into the imported names table, as returned by
// ne_builder::imported_name, not an index.
relocation import_name(std::uint8_t stype, std::uint16_t soff, std::uint16_t module,
                       std::uint16_t name_offset) {
    return {stype, ne::NR_IMPORT_NAME, soff, module, name_offset};
}

// The segment number is one byte wide, so the high byte of the stored target word is 0.
relocation internal_fixed(std::uint8_t stype, std::uint16_t soff, std::uint8_t segment_number,
                          std::uint16_t offset) {
    return {stype, ne::NR_INTERNAL_REF, soff, segment_number, offset};
}

// The marker takes the place of a segment number and the second word holds an entry table ordinal;
// the real segment and offset are found through that entry.
relocation internal_movable(std::uint8_t stype, std::uint16_t soff, std::uint16_t ordinal) {
    return {stype, ne::NR_INTERNAL_REF, soff, ne::NR_MOVABLE_SEGMENT, ordinal};
}

relocation os_fixup(std::uint8_t stype, std::uint16_t soff, std::uint16_t ostype) {
    return {stype, ne::NR_OS_FIXUP, soff, ostype, 0};
}

// Works on its own copy, so it can wrap any of the functions above. An additive fixup adds the
// target to the value already in the data, where an ordinary one reads that word as a link to the
// next place to fix.
relocation additive(relocation r) {
    r.flags |= ne::NR_ADDITIVE;
    return r;
}

// Writing past the end lengthens the data but leaves minalloc alone: after code_segment(0x20,
// fill), a word at 0x30 gives 0x32 bytes of data and a minalloc still at 0x20.
segment& segment::word(std::uint16_t offset, std::uint16_t value) {
    set_u16(data, offset, value);
    return *this;
}

segment& segment::dword(std::uint16_t offset, std::uint32_t value) {
    set_u32(data, offset, value);
    return *this;
}

// Adds the record only. For a fixup that isn't additive the caller also writes the chain into the
// data: word(0x10, 0x0020) and word(0x20, 0xFFFF) make one record with soff 0x10 cover both
// places, 0xFFFF ending the chain.
segment& segment::reloc(relocation r) {
    relocations.push_back(r);
    return *this;
}

// minalloc is a word, so a length of 65536 is stored as 0, which the format reads as 64 KB.
segment code_segment(std::size_t length, std::uint8_t fill) {
    segment s;
    s.data.assign(length, fill);
    s.minalloc = static_cast<std::uint16_t>(length);
    return s;
}

segment code_segment_of(bytes code) {
    segment s;
    // The size is taken before the move, which leaves `code` without its bytes.
    s.minalloc = static_cast<std::uint16_t>(code.size());
    s.data = std::move(code);
    return s;
}

segment use32_segment_of(bytes code) {
    segment s = code_segment_of(std::move(code));
    s.flags = ne::NS_32BIT;
    return s;
}

// Same as a code segment except for the flags, where bit 0 marks data.
segment data_segment(std::size_t length, std::uint8_t fill) {
    segment s = code_segment(length, fill);
    s.flags = 0x0001;
    return s;
}

// Writes field by field in file order, so neither padding nor the byte order of the struct in
// memory matters. The fields add up to 64 bytes, and build_image copies them over the room it
// reserved from ne_header::SIZE; the two sizes must agree or the segment table behind the header
// is overwritten.
bytes encode_ne_header(const ne::ne_header& h) {
    bytes out;
    put_u16(out, h.ne_magic);
    put_u8(out, h.ne_ver);
    put_u8(out, h.ne_rev);
    put_u16(out, h.ne_enttab);
    put_u16(out, h.ne_cbenttab);
    put_u32(out, h.ne_crc);
    put_u16(out, h.ne_flags);
    put_u16(out, h.ne_autodata);
    put_u16(out, h.ne_heap);
    put_u16(out, h.ne_stack);
    put_u32(out, h.ne_csip);
    put_u32(out, h.ne_sssp);
    put_u16(out, h.ne_cseg);
    put_u16(out, h.ne_cmod);
    put_u16(out, h.ne_cbnrestab);
    put_u16(out, h.ne_segtab);
    put_u16(out, h.ne_rsrctab);
    put_u16(out, h.ne_restab);
    put_u16(out, h.ne_modtab);
    put_u16(out, h.ne_imptab);
    put_u32(out, h.ne_nrestab);
    put_u16(out, h.ne_cmovent);
    put_u16(out, h.ne_align);
    put_u16(out, h.ne_cres);
    put_u8(out, h.ne_exetyp);
    put_u8(out, h.ne_flagsothers);
    put_u16(out, h.ne_pretthunks);
    put_u16(out, h.ne_psegrefbytes);
    put_u16(out, h.ne_swaparea);
    put_u16(out, h.ne_expver);
    return out;
}

// Defaults describe a Windows module expecting version 3.10 (0x030A), with sectors of 1 << 4 = 16
// bytes.
ne_builder::ne_builder() {
    header_.ne_magic = 0x454E;
    header_.ne_ver = 5;
    header_.ne_rev = 1;
    header_.ne_exetyp = ne::NE_EXETYP_WINDOWS;
    header_.ne_expver = 0x030A;
    header_.ne_align = 4;
    // The imported names table begins with an empty name at offset 0.
    imported_names_.push_back(0);
}

// The module's own name must be the first resident name, with ordinal 0. Inserting at the front
// keeps that true even when resident_name was called earlier.
ne_builder& ne_builder::program(const std::string& module_name) {
    header_.ne_flags &= static_cast<std::uint16_t>(~ne::NE_FLAGS_LIBRARY);
    resident_names_.insert(resident_names_.begin(), {module_name, 0});
    return *this;
}

ne_builder& ne_builder::dll(const std::string& module_name) {
    header_.ne_flags |= ne::NE_FLAGS_LIBRARY;
    resident_names_.insert(resident_names_.begin(), {module_name, 0});
    return *this;
}

ne_builder& ne_builder::bare() {
    bare_ = true;
    return *this;
}

// The edit runs at once, unlike those of patch_header, which wait for the build.
ne_builder& ne_builder::dos(std::function<void(dos_header&)> edit) {
    edit(dos_);
    return *this;
}

// The library bit is kept from program() or dll() and ignored in the argument, so these calls can
// come in either order.
ne_builder& ne_builder::flags(std::uint16_t ne_flags) {
    header_.ne_flags = static_cast<std::uint16_t>((header_.ne_flags & ne::NE_FLAGS_LIBRARY) |
                                                  (ne_flags & ~ne::NE_FLAGS_LIBRARY));
    return *this;
}

ne_builder& ne_builder::exetyp(std::uint8_t ne_exetyp) {
    header_.ne_exetyp = ne_exetyp;
    return *this;
}

ne_builder& ne_builder::expver(std::uint16_t ne_expver) {
    header_.ne_expver = ne_expver;
    return *this;
}

ne_builder& ne_builder::autodata(std::uint16_t segment_number) {
    header_.ne_autodata = segment_number;
    return *this;
}

// The segment number goes in the high word and the offset in the low one: start(1, 0x0020) stores
// 0x00010020.
ne_builder& ne_builder::start(std::uint16_t segment_number, std::uint16_t offset) {
    header_.ne_csip = static_cast<std::uint32_t>(segment_number) << 16 | offset;
    return *this;
}

ne_builder& ne_builder::align(std::uint16_t shift) {
    header_.ne_align = shift;
    return *this;
}

// Edits are queued and run in call order once the layout has set its fields, so they can overwrite
// computed counts and offsets. They change the stored header only; nothing is moved to match.
ne_builder& ne_builder::patch_header(std::function<void(ne::ne_header&)> edit) {
    header_patches_.push_back(std::move(edit));
    return *this;
}

ne_builder& ne_builder::add_segment(segment s) {
    segments_.push_back(std::move(s));
    return *this;
}

// An unused bundle is just a count and a type byte, with no entries behind it, yet it uses up
// `count` ordinals. The count is one byte, so 300 becomes bundles of 255 and 45. A count of 0
// writes nothing, since a zero count byte would end the table.
ne_builder& ne_builder::unused_entries(unsigned count) {
    while (count > 0) {
        unsigned run = std::min(count, 255u);
        put_u8(bundles_, static_cast<std::uint8_t>(run));
        put_u8(bundles_, ne::BUNDLE_UNUSED);
        count -= run;
    }
    return *this;
}

// Ordinals follow from the order of the calls, counted from 1 over all bundles: two fixed entries
// and then a movable one get 1, 2 and 3. Lists over 255 are split without disturbing the
// numbering.
ne_builder& ne_builder::fixed_entries(std::uint8_t segment_number, std::vector<fixed_entry> entries) {
    for (std::size_t first = 0; first < entries.size(); first += 255) {
        std::size_t run = std::min<std::size_t>(entries.size() - first, 255);
        put_u8(bundles_, static_cast<std::uint8_t>(run));
        put_u8(bundles_, segment_number);
        for (std::size_t i = first; i < first + run; ++i) {
            put_u8(bundles_, entries[i].flags);
            put_u16(bundles_, entries[i].offset);
        }
    }
    return *this;
}

// Each entry takes 6 bytes against 3 for a fixed one, because it carries its own segment number;
// the bundle's second byte holds the movable marker instead.
ne_builder& ne_builder::movable_entries(std::vector<movable_entry> entries) {
    for (std::size_t first = 0; first < entries.size(); first += 255) {
        std::size_t run = std::min<std::size_t>(entries.size() - first, 255);
        put_u8(bundles_, static_cast<std::uint8_t>(run));
        put_u8(bundles_, ne::BUNDLE_MOVABLE);
        for (std::size_t i = first; i < first + run; ++i) {
            put_u8(bundles_, entries[i].flags);
            put_u8(bundles_, 0xCD);  // INT 3Fh
            put_u8(bundles_, 0x3F);
            put_u8(bundles_, entries[i].segment);
            put_u16(bundles_, entries[i].offset);
        }
    }
    return *this;
}

// Replaces the whole table, bundles from the other calls included. No end byte is added, so `raw`
// must bring its own if it is to have one.
ne_builder& ne_builder::entry_table_bytes(bytes raw) {
    raw_entry_table_ = std::move(raw);
    return *this;
}

ne_builder& ne_builder::resident_name(const std::string& name, std::uint16_t ordinal) {
    resident_names_.emplace_back(name, ordinal);
    return *this;
}

ne_builder& ne_builder::nonresident_name(const std::string& name, std::uint16_t ordinal) {
    nonresident_names_.emplace_back(name, ordinal);
    return *this;
}

ne_builder& ne_builder::description(const std::string& text) {
    description_ = text;
    return *this;
}

ne_builder& ne_builder::resident_table_bytes(bytes raw) {
    raw_resident_ = std::move(raw);
    return *this;
}

ne_builder& ne_builder::nonresident_table_bytes(bytes raw) {
    raw_nonresident_ = std::move(raw);
    return *this;
}

// Module names share the imported names table with function names; the reference stored is the
// name's offset there.
ne_builder& ne_builder::module_ref(const std::string& module_name) {
    module_refs_.push_back(imported_name(module_name));
    return *this;
}

// The offset is stored unchecked, so a reference can point anywhere, even outside the names table.
ne_builder& ne_builder::module_ref_offset(std::uint16_t raw_offset) {
    module_refs_.push_back(raw_offset);
    return *this;
}

// Returns the offset of the name's length byte, adding the name only if it isn't there yet. In an
// empty table "GetVersion" gets offset 1 and takes 11 bytes, so "KERNEL" added next gets 12. The
// comparison respects case.
std::uint16_t ne_builder::imported_name(const std::string& name) {
    // Look for the name among those already laid out.
    std::size_t at = 1;
    while (at < imported_names_.size()) {
        std::size_t length = imported_names_[at];
        if (length == name.size() &&
            std::equal(name.begin(), name.end(), imported_names_.begin() + static_cast<long>(at) + 1)) {
            return static_cast<std::uint16_t>(at);
        }
        // Steps over the length byte and the text to the next name.
        at += length + 1;
    }
    std::size_t offset = imported_names_.size();
    put_pascal(imported_names_, name);
    return static_cast<std::uint16_t>(offset);
}

// The writer is called twice in a build, first with position 0 and then with the real one, and
// must return a table of the same size both times.
ne_builder& ne_builder::resources(resource_writer writer) {
    resources_ = std::move(writer);
    return *this;
}

ne_builder& ne_builder::trailing(bytes raw) {
    trailing_.insert(trailing_.end(), raw.begin(), raw.end());
    return *this;
}

// Offsets count from the start of the finished file, DOS header included, not from the NE header.
ne_builder& ne_builder::patch_bytes(std::uint32_t offset, bytes raw) {
    patches_.emplace_back(offset, std::move(raw));
    return *this;
}

bytes ne_builder::entry_table() const {
    if (raw_entry_table_) return *raw_entry_table_;
    bytes table = bundles_;
    put_u8(table, 0);
    return table;
}

// The end byte is written even when there are no names, unlike in the non-resident table.
bytes ne_builder::resident_table() const {
    if (raw_resident_) return *raw_resident_;
    bytes table;
    for (const auto& [name, ordinal] : resident_names_) {
        put_pascal(table, name);
        put_u16(table, ordinal);
    }
    put_u8(table, 0);
    return table;
}

// The description comes first, with ordinal 0, as the format expects. With neither description nor
// names the result stays empty, without an end byte, and the header then stores offset 0 for it.
bytes ne_builder::nonresident_table() const {
    if (raw_nonresident_) return *raw_nonresident_;
    bytes table;
    if (description_) {
        put_pascal(table, *description_);
        put_u16(table, 0);
    }
    for (const auto& [name, ordinal] : nonresident_names_) {
        put_pascal(table, name);
        put_u16(table, ordinal);
    }
    if (!table.empty()) put_u8(table, 0);
    return table;
}

namespace {

void pad_to(bytes& file, std::size_t unit) {
    while (file.size() % unit != 0) file.push_back(0);
}

// Most table positions in the header are words counted from the NE header, hence the 64 KB limit.
// `offset` must not lie before `ne_offset`, or the subtraction wraps.
std::uint16_t header_relative(std::size_t offset, std::size_t ne_offset) {
    std::size_t relative = offset - ne_offset;
    if (relative > 0xFFFF) throw std::length_error("NE tables beyond 64 KB of the header");
    return static_cast<std::uint16_t>(relative);
}

}  // namespace

// The order is headers, segment table, resource table, resident names, module references, imported
// names, entries, non-resident names, segment data, resource data, trailing bytes.
ne_image ne_builder::build_image() const {
    ne_image image;
    bytes& file = image.file;
    if (!bare_) {
        bytes dos(64, 0);
        set_u16(dos, 0x00, dos_.e_magic);
        set_u16(dos, 0x02, dos_.e_cblp);
        set_u16(dos, 0x04, dos_.e_cp);
        set_u16(dos, 0x08, dos_.e_cparhdr);
        set_u16(dos, 0x18, dos_.e_lfarlc);
        dos.insert(dos.end(), dos_.stub.begin(), dos_.stub.end());
        // With no stub the 64 bytes are already a multiple of 16, and the NE header lands at 0x40.
        pad_to(dos, 16);
        image.ne_offset = static_cast<std::uint32_t>(dos.size());
        // A given e_lfanew changes only the stored pointer; the NE header still goes to ne_offset.
        set_u32(dos, 0x3C, dos_.e_lfanew.value_or(image.ne_offset));
        file = dos;
    }

    ne::ne_header h = header_;
    std::size_t ne_offset = image.ne_offset;
    file.resize(ne_offset + ne::ne_header::SIZE, 0);

    h.ne_cseg = static_cast<std::uint16_t>(segments_.size());
    h.ne_segtab = header_relative(file.size(), ne_offset);
    // Remembered because the entries are filled in later, once each segment's place is known.
    std::size_t segtab_at = file.size();
    file.resize(file.size() + segments_.size() * ne::segment_entry::SIZE, 0);

    bytes resident = resident_table();
    h.ne_rsrctab = header_relative(file.size(), ne_offset);  // empty unless resources are given
    image.resource_table_offset = static_cast<std::uint32_t>(file.size());
    // The table's bytes are written once the data's place is known.
    const std::size_t resource_table_size = resources_ ? resources_(0).table.size() : 0;
    file.resize(file.size() + resource_table_size, 0);
    h.ne_restab = header_relative(file.size(), ne_offset);
    file.insert(file.end(), resident.begin(), resident.end());

    h.ne_cmod = static_cast<std::uint16_t>(module_refs_.size());
    h.ne_modtab = header_relative(file.size(), ne_offset);
    for (std::uint16_t ref : module_refs_) put_u16(file, ref);

    h.ne_imptab = header_relative(file.size(), ne_offset);
    file.insert(file.end(), imported_names_.begin(), imported_names_.end());

    bytes entries = entry_table();
    h.ne_enttab = header_relative(file.size(), ne_offset);
    h.ne_cbenttab = static_cast<std::uint16_t>(entries.size());
    file.insert(file.end(), entries.begin(), entries.end());

    bytes nonresident = nonresident_table();
    image.nonresident_offset = static_cast<std::uint32_t>(file.size());
    // This offset counts from the start of the file, not from the NE header, so it isn't bound by
    // the 64 KB limit.
    h.ne_nrestab = nonresident.empty() ? 0 : image.nonresident_offset;
    h.ne_cbnrestab = static_cast<std::uint16_t>(nonresident.size());
    file.insert(file.end(), nonresident.begin(), nonresident.end());

    // Segment data at multiples of the sector unit, each followed by its records.
    unsigned shift = std::min<unsigned>(h.ne_align & 0xFF, 16);
    std::size_t unit = std::size_t{1} << shift;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const segment& s = segments_[i];
        ne::segment_entry entry{0, 0, s.flags, s.minalloc};
        if (!s.relocations.empty()) entry.ns_flags |= ne::NS_RELOCINFO;
        entry.ns_cbseg = static_cast<std::uint16_t>(s.data.size());  // 65536 is stored as 0
        if (!s.no_file_data) {
            pad_to(file, unit);
            image.segment_offsets.push_back(static_cast<std::uint32_t>(file.size()));
            // With a shift of 4, data that would start at 0x1F3 is padded to 0x200 and stored as
            // sector 0x20.
            entry.ns_sector = static_cast<std::uint16_t>(file.size() >> shift);
            file.insert(file.end(), s.data.begin(), s.data.end());
            image.relocation_offsets.push_back(static_cast<std::uint32_t>(file.size()));
            if (!s.relocations.empty()) {
                // A given count changes only this word; all records are still written, so the two
                // can be made to disagree.
                put_u16(file, s.relocation_count.value_or(
                                  static_cast<std::uint16_t>(s.relocations.size())));
                for (const relocation& r : s.relocations) {
                    put_u8(file, r.stype);
                    put_u8(file, r.flags);
                    put_u16(file, r.soff);
                    put_u16(file, r.target_low);
                    put_u16(file, r.target_high);
                }
            }
        } else {
            // Zeros keep both lists in step with the segment numbers when a segment has no data in
            // the file.
            image.segment_offsets.push_back(0);
            image.relocation_offsets.push_back(0);
        }
        // Applied after the data is placed, so the table can name another sector or length while
        // the bytes stay where they are.
        if (s.sector) entry.ns_sector = *s.sector;
        if (s.cbseg) entry.ns_cbseg = *s.cbseg;
        std::size_t at = segtab_at + i * ne::segment_entry::SIZE;
        set_u16(file, at + 0, entry.ns_sector);
        set_u16(file, at + 2, entry.ns_cbseg);
        set_u16(file, at + 4, entry.ns_flags);
        set_u16(file, at + 6, entry.ns_minalloc);
    }

    if (resources_) {
        // The data is appended exactly at this position, without padding, so any alignment has to
        // come from the writer itself.
        resource_layout layout = resources_(static_cast<std::uint32_t>(file.size()));
        // A larger table would run into the resident names laid out behind it, and a smaller one
        // would leave a gap.
        if (layout.table.size() != resource_table_size) {
            throw std::logic_error("resource table size depends on where its data lies");
        }
        std::copy(layout.table.begin(), layout.table.end(),
                  file.begin() + static_cast<long>(image.resource_table_offset));
        file.insert(file.end(), layout.data.begin(), layout.data.end());
        image.resource_offsets = layout.offsets;
        h.ne_cres = layout.count;
    }

    // The header is encoded only here because the resource count and the offsets are known late;
    // the edits therefore see the final computed values.
    for (const auto& edit : header_patches_) edit(h);
    bytes encoded = encode_ne_header(h);
    std::copy(encoded.begin(), encoded.end(), file.begin() + static_cast<long>(ne_offset));

    image.trailing_offset = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), trailing_.begin(), trailing_.end());

    // Patches apply in call order over everything, trailing bytes included, so the later of two
    // overlapping ones wins. One that ends past the file extends it, with zeros in any gap.
    for (const auto& [offset, raw] : patches_) {
        if (file.size() < offset + raw.size()) file.resize(offset + raw.size(), 0);
        std::copy(raw.begin(), raw.end(), file.begin() + offset);
    }
    return image;
}

}  // namespace nebuild
