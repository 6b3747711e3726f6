// Writes NE images from a readable description, for the tests, the fuzzers'
// seed corpus and the bundled sample. Every table is laid out and every header
// field computed from the description; any field can then be set to a wrong
// value on purpose (patch_header, dos_header, the per-segment overrides,
// patch_bytes) so that a test shows which field of a damaged file it breaks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "neformat/entry_table.h"
#include "neformat/records.h"

namespace nebuild {

using bytes = std::vector<std::uint8_t>;

// Little-endian appenders, shared with the other writers of test data.
void put_u8(bytes& out, std::uint8_t value);
void put_u16(bytes& out, std::uint16_t value);
void put_u32(bytes& out, std::uint32_t value);
void put_text(bytes& out, const std::string& text);          // no length, no terminator
void put_pascal(bytes& out, const std::string& text);        // length byte, then the text
void set_u16(bytes& out, std::size_t offset, std::uint16_t value);
void set_u32(bytes& out, std::size_t offset, std::uint32_t value);

// Writes `first` (when given) and then `file` to `path` as a binary file;
// false when it cannot be written.
bool write_file(const std::string& path, const bytes& file, std::optional<std::uint8_t> first = {});

struct relocation {
    std::uint8_t stype = ne::NR_STYPE_FAR_POINTER;
    std::uint8_t flags = ne::NR_IMPORT_ORDINAL;
    std::uint16_t soff = 0;
    std::uint16_t target_low = 0;
    std::uint16_t target_high = 0;
};

// Relocation records by target type.
relocation import_ordinal(std::uint8_t stype, std::uint16_t soff, std::uint16_t module,
                          std::uint16_t ordinal);
relocation import_name(std::uint8_t stype, std::uint16_t soff, std::uint16_t module,
                       std::uint16_t name_offset);
relocation internal_fixed(std::uint8_t stype, std::uint16_t soff, std::uint8_t segment,
                          std::uint16_t offset);
relocation internal_movable(std::uint8_t stype, std::uint16_t soff, std::uint16_t ordinal);
relocation os_fixup(std::uint8_t stype, std::uint16_t soff, std::uint16_t ostype);
relocation additive(relocation r);

struct segment {
    std::uint16_t flags = 0;      // type bits and others; NS_RELOCINFO is added with relocations
    bytes data;                   // the segment's bytes in the file
    std::uint16_t minalloc = 0;
    std::vector<relocation> relocations;

    // Overrides of what the layout computes.
    bool no_file_data = false;                     // ns_sector 0, no bytes written
    std::optional<std::uint16_t> sector;           // ns_sector
    std::optional<std::uint16_t> cbseg;            // ns_cbseg
    std::optional<std::uint16_t> relocation_count; // the count word before the records

    // Places a little-endian word or dword in `data`, growing it when needed.
    segment& word(std::uint16_t offset, std::uint16_t value);
    segment& dword(std::uint16_t offset, std::uint32_t value);
    segment& reloc(relocation r);
};

segment code_segment(std::size_t length, std::uint8_t fill = 0);
segment data_segment(std::size_t length, std::uint8_t fill = 0);
// A code segment that holds exactly `code` (instruction bytes), as a USE16
// or a USE32 segment.
segment code_segment_of(bytes code);
segment use32_segment_of(bytes code);

struct fixed_entry {
    std::uint16_t offset = 0;
    std::uint8_t flags = 1;
};
struct movable_entry {
    std::uint8_t segment = 0;
    std::uint16_t offset = 0;
    std::uint8_t flags = 1;
};

struct dos_header {
    std::uint16_t e_magic = 0x5A4D;
    std::uint16_t e_cblp = 0x90;
    std::uint16_t e_cp = 1;
    std::uint16_t e_cparhdr = 4;
    std::uint16_t e_lfarlc = 0x40;
    std::optional<std::uint32_t> e_lfanew;  // default: where the builder puts the NE header
    bytes stub;                             // bytes after the 64-byte header
};

// What a resource table writer hands the layout: the table, placed at
// ne_rsrctab right before the resident names, and the resources' data,
// placed after the segments' data.
struct resource_layout {
    bytes table;
    bytes data;                          // begins at the offset the writer was given
    std::uint16_t count = 0;             // ne_cres
    std::vector<std::uint32_t> offsets;  // the file offset of each resource's data
};
// Called with the file offset at which the data will begin; the table's
// size must not depend on it.
using resource_writer = std::function<resource_layout(std::uint32_t data_offset)>;

// What build_image() laid out where (file offsets).
struct ne_image {
    bytes file;
    std::uint32_t ne_offset = 0;
    std::vector<std::uint32_t> segment_offsets;    // data of each segment
    std::vector<std::uint32_t> relocation_offsets; // count word of each segment's records
    std::uint32_t nonresident_offset = 0;
    std::uint32_t trailing_offset = 0;             // where the trailing bytes begin
    std::uint32_t resource_table_offset = 0;       // at ne_rsrctab
    std::vector<std::uint32_t> resource_offsets;   // data of each resource
};

class ne_builder {
public:
    ne_builder();

    // The module, a program or a library (DLL): sets the library bit as
    // needed and the resident name of ordinal 0.
    ne_builder& program(const std::string& module_name);
    ne_builder& dll(const std::string& module_name);
    // Omits the DOS header: the NE header starts the file.
    ne_builder& bare();
    ne_builder& dos(std::function<void(dos_header&)> edit);

    // Header fields that tests usually set; anything else through patch_header.
    ne_builder& flags(std::uint16_t ne_flags);  // the library bit is kept as program/library set it
    ne_builder& exetyp(std::uint8_t ne_exetyp);
    ne_builder& expver(std::uint16_t ne_expver);
    ne_builder& autodata(std::uint16_t segment_number);
    ne_builder& start(std::uint16_t segment_number, std::uint16_t offset);
    ne_builder& align(std::uint16_t shift);
    // Runs after the layout has computed every field, so it can break any of them.
    ne_builder& patch_header(std::function<void(ne::ne_header&)> edit);

    ne_builder& add_segment(segment s);

    // Entry table bundles, in order. Runs longer than 255 are split into bundles.
    ne_builder& unused_entries(unsigned count);
    ne_builder& fixed_entries(std::uint8_t segment_number, std::vector<fixed_entry> entries);
    ne_builder& movable_entries(std::vector<movable_entry> entries);
    // Replaces the bundles (and their terminator) by these bytes.
    ne_builder& entry_table_bytes(bytes raw);

    ne_builder& resident_name(const std::string& name, std::uint16_t ordinal);
    ne_builder& nonresident_name(const std::string& name, std::uint16_t ordinal);
    // The non-resident entry of ordinal 0, placed first in its table.
    ne_builder& description(const std::string& text);
    ne_builder& resident_table_bytes(bytes raw);
    ne_builder& nonresident_table_bytes(bytes raw);

    // Adds the module's name to the imported names and its offset to the
    // module reference table.
    ne_builder& module_ref(const std::string& module_name);
    ne_builder& module_ref_offset(std::uint16_t raw_offset);
    // The offset of a name in the imported names table, added when new.
    std::uint16_t imported_name(const std::string& name);

    // The resource table and the resources' data (see resource_builder.h).
    ne_builder& resources(resource_writer writer);

    // Bytes at the very end of the file (debug information).
    ne_builder& trailing(bytes raw);
    // Overwrites bytes of the finished file (growing it when needed).
    ne_builder& patch_bytes(std::uint32_t offset, bytes raw);

    ne_image build_image() const;
    bytes build() const { return build_image().file; }

private:
    bytes entry_table() const;
    bytes resident_table() const;
    bytes nonresident_table() const;

    bool bare_ = false;
    dos_header dos_;
    ne::ne_header header_;
    std::vector<std::function<void(ne::ne_header&)>> header_patches_;
    std::vector<segment> segments_;
    bytes bundles_;
    std::optional<bytes> raw_entry_table_;
    std::vector<std::pair<std::string, std::uint16_t>> resident_names_;
    std::vector<std::pair<std::string, std::uint16_t>> nonresident_names_;
    std::optional<std::string> description_;
    std::optional<bytes> raw_resident_;
    std::optional<bytes> raw_nonresident_;
    bytes imported_names_;
    std::vector<std::uint16_t> module_refs_;
    bytes trailing_;
    resource_writer resources_;
    std::vector<std::pair<std::uint32_t, bytes>> patches_;
};

// The 64 bytes of an NE header, encoded field by field.
bytes encode_ne_header(const ne::ne_header& h);

}  // namespace nebuild
