// A segmented ("new") executable opened for reading: a read-only image that
// decodes its tables on demand, each once, and keeps them. Nothing here
// prints or ends a run: a damaged or foreign file still opens, and every
// table says how much of it the file holds.
//
//     io::input_file& file = ...;
//     ne::image exe(file, ne::new_header_rule::relocation_mark);
//     if (exe.header().state != ne::table_state::whole) ...;
//     for (const ne::segment_entry& s : exe.segments()) ...;
//
// Where the two tools read a table in ways of their own, the way is an
// argument (an extent), never a second reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/file_reader.h"
#include "neformat/new_header.h"
#include "neformat/records.h"
#include "neformat/resource_table.h"
#include "neformat/table.h"
#include "io/input_file.h"

namespace ne {

// A record decoded with the state of its bytes.
template <class T>
struct decoded {
    T value{};                 // decoded from the bytes read, zero past the file's end
    table_state state = table_state::absent;
    std::uint64_t cut_at = 0;  // the file's end, for cut_short
    int error = 0;             // errno, for read_failed
};

// The largest table a 16-bit size or offset can describe.
inline constexpr std::uint32_t TABLE_LIMIT = 0xFFFF;

// How far the imported names table reaches: the header gives its start only.
enum class imported_names_extent {
    // A fixed window of IMPORTED_NAMES_WINDOW bytes.
    window,
    // To the end of the last module name, or to the next table that follows
    // the imported names, whichever the header places first.
    to_next_table,
};
// The size of the window extent, in bytes.
inline constexpr std::uint16_t IMPORTED_NAMES_WINDOW = 8092;

// Where the walk of the resident name table stops when no zero length ends it.
enum class resident_names_extent {
    // At the first entry whose header-relative offset passes 0xFFFF.
    header_offsets,
    // Once the table would reach 64 KB: too_large.
    table_size,
};

// One segment's relocation records, read as one block and not kept.
struct relocation_block {
    std::uint64_t count_at = 0;          // the record count word's position
    std::optional<std::uint16_t> count;  // none when the file does not hold the word
    int error = 0;                       // errno of a failed read of the word, 0 otherwise
    std::uint16_t stored_count = 0;      // the word with the bytes past the file's end as zero
    table_bytes records;                 // stored_count x 8 bytes; too_large past `max_count`
};

// One executable: its new header found at once, each table read when first asked for.
class image {
public:
    // Finds the new header of `file` by `rule`; `file` must outlive the image.
    image(io::input_file& file, new_header_rule rule);
    image(const image&) = delete;
    image& operator=(const image&) = delete;

    // The reader every read of the image goes through, for reads beyond its tables.
    file_reader& reader() { return reader_; }
    // The length of the file; none when the system cannot tell (errno set).
    std::optional<std::uint64_t> file_size() { return reader_.length(); }

    // The DOS header and where the new header was found, and how.
    const new_header_location& new_header() const { return location_; }
    // The NE header at the new-header position (offset 0 when none was found).
    const decoded<ne_header>& header();
    // A header-relative table offset as a file position, summed in 64 bits so
    // that it cannot wrap around into the start of the file.
    std::uint64_t header_relative(std::uint32_t offset) const { return std::uint64_t{location_.offset} + offset; }

    // ne_cseg rows of 8 bytes; too_large from 8192 rows.
    const table_bytes& segment_table();
    // The rows decoded, zero past the file's end.
    const std::vector<segment_entry>& segments();
    // Segment `number` (from 1), when its row is one the file holds whole.
    std::optional<segment_entry> held_segment(std::uint16_t number);

    // ne_cbenttab bytes at ne_enttab.
    const table_bytes& entry_table();
    // ne_cbnrestab bytes at the file offset ne_nrestab.
    const table_bytes& nonresident_names();
    // ne_cmod words: offsets of the module names in the imported names.
    const table_bytes& module_references();
    // The name offset of module reference `index` (from 1); 0 outside the table.
    std::uint16_t module_name_offset(std::uint16_t index);
    // The imported names, as far as `extent` takes them. An image is read
    // with one extent; the first call fixes it.
    const table_bytes& imported_names(imported_names_extent extent);
    // The resident name table up to and including its zero length byte.
    const table_bytes& resident_names(resident_names_extent extent);

    // The resource table in the form of the header's target system. The
    // table's bytes are those the file holds up to the resident name table.
    const resource_table& resources();
    // The bytes resources() decodes, as they were read; the names of the
    // table point into them.
    const table_bytes& resource_table_bytes();

    // `size` bytes at `offset`, zero past the file's end; not kept.
    table_bytes read_block(std::uint64_t offset, std::size_t size);
    // The relocation records that follow a segment's data at `records_at`
    // (the count word, then the records). More than `max_count` records are
    // too_large, and not read.
    relocation_block read_relocations(std::uint64_t records_at, std::uint32_t max_count = 0xFFFF);
    // The relocation records of segment `number` (from 1): after its data,
    // placed by ns_sector shifted by ne_align, a length of 0 standing for
    // 64 KB. Empty for a segment without records or data.
    relocation_block segment_relocations(std::uint16_t number);

    // The length-prefixed name at `offset` of the imported names, as far as
    // the table (read with `extent`) holds it; empty outside it.
    std::string_view imported_name(std::uint16_t offset,
                                   imported_names_extent extent = imported_names_extent::to_next_table);

private:
    table_bytes read_table(std::uint64_t offset, std::uint64_t size);
    table_bytes walk_resident_names(resident_names_extent extent);
    table_bytes read_imported_names(imported_names_extent extent);

    file_reader reader_;
    new_header_location location_;

    std::optional<decoded<ne_header>> header_;
    std::optional<table_bytes> segment_table_;
    std::optional<std::vector<segment_entry>> segments_;
    std::optional<table_bytes> entry_table_;
    std::optional<table_bytes> nonresident_names_;
    std::optional<table_bytes> module_references_;
    std::optional<table_bytes> imported_names_;
    std::optional<table_bytes> resident_names_;
    std::optional<table_bytes> resource_table_bytes_;
    std::optional<resource_table> resources_;
};

}  // namespace ne
