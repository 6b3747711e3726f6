/*
 * Loads a segmented executable's tables through one reader and caches each on first request. The
 * accessors take table positions and sizes from the NE header and pull in the other tables they
 * need, so callers can ask in any order. Short and failed reads are recorded in a table's state
 * instead of being raised, and missing bytes read as zero. Nothing cached is refreshed, and names
 * handed out are views into the cached bytes, so they must not outlive the image.
 */
#include "neformat/image.h"

#include <algorithm>
#include <array>

namespace ne {

// Members are initialised in declaration order, so reader_ must stay declared before location_,
// which is found through it.
image::image(io::input_file& file, new_header_rule rule)
    : reader_(file), location_(locate_new_header(reader_, rule)) {}

// The buffer keeps the requested size even when the file ends early, and `held` tells how much of
// it is real. A request for 64 bytes at 1000 that gets 24 is cut_short at 1024. Failure is tested
// first, because a failed read may also have got fewer bytes than asked. A size of 0 reads nothing
// and leaves the state at its default.
table_bytes image::read_block(std::uint64_t offset, std::size_t size) {
    table_bytes table;
    table.file_offset = offset;
    if (size == 0) return table;
    table.bytes.resize(size);
    const read_outcome outcome = reader_.read_zero_filled(offset, table.bytes);
    table.held = outcome.got;
    if (outcome.failed()) {
        table.state = table_state::read_failed;
        table.error = outcome.error;
    } else if (outcome.got < size) {
        table.state = table_state::cut_short;
        table.cut_at = offset + outcome.got;
    } else {
        table.state = table_state::whole;
    }
    return table;
}

// The size is checked before any memory is taken, since a 16-bit row count times 8 can ask for
// 524280 bytes. The limit is inclusive: 65535 bytes are read, 65536 are refused.
table_bytes image::read_table(std::uint64_t offset, std::uint64_t size) {
    if (size > TABLE_LIMIT) {
        table_bytes table;
        table.file_offset = offset;
        table.state = table_state::too_large;
        return table;
    }
    return read_block(offset, static_cast<std::size_t>(size));
}

const decoded<ne_header>& image::header() {
    if (!header_) {
        const table_bytes bytes = read_block(location_.offset, ne_header::SIZE);
        decoded<ne_header> h;
        // The block has the full header size even in a truncated file, so decoding it yields a
        // value that can be dereferenced unchecked; the state copied below tells how much to
        // believe.
        h.value = *decode_ne_header(bytes.view());
        h.state = bytes.state;
        h.cut_at = bytes.cut_at;
        h.error = bytes.error;
        header_ = h;
    }
    return *header_;
}

const table_bytes& image::segment_table() {
    if (!segment_table_) {
        const ne_header& h = header().value;
        segment_table_ = read_table(header_relative(h.ne_segtab), std::uint64_t{h.ne_cseg} * segment_entry::SIZE);
    }
    return *segment_table_;
}

// A too_large table has no bytes, so the result is then empty, not ne_cseg rows long. Check the
// size before indexing by segment number.
const std::vector<segment_entry>& image::segments() {
    if (!segments_) {
        const byte_view table = segment_table().view();
        std::vector<segment_entry> rows;
        rows.reserve(table.size() / segment_entry::SIZE);
        for (std::size_t at = 0; at + segment_entry::SIZE <= table.size(); at += segment_entry::SIZE) {
            rows.push_back(*decode_segment_entry(*table.slice(at, segment_entry::SIZE)));
        }
        segments_ = std::move(rows);
    }
    return *segments_;
}

std::optional<segment_entry> image::held_segment(std::uint16_t number) {
    if (number == 0 || number > header().value.ne_cseg) return std::nullopt;
    const std::size_t end = std::size_t{number} * segment_entry::SIZE;
    if (segment_table().state != table_state::too_large) {
        // Rows past the held bytes still appear in segments() as zeros, so the end of the row is
        // compared with `held`. Segment 3 occupies bytes 16 to 23: with 20 bytes held it is
        // refused, with 24 it is returned.
        if (end > segment_table().held) return std::nullopt;
        return segments()[number - 1u];
    }
    // A table too large to be read whole still places each row.
    std::array<std::uint8_t, segment_entry::SIZE> row{};
    const std::uint64_t at = header_relative(header().value.ne_segtab) + end - segment_entry::SIZE;
    if (!reader_.read_exact(at, row)) return std::nullopt;
    return decode_segment_entry(byte_view(row.data(), row.size()));
}

const table_bytes& image::entry_table() {
    if (!entry_table_) {
        const ne_header& h = header().value;
        entry_table_ = read_table(header_relative(h.ne_enttab), h.ne_cbenttab);
    }
    return *entry_table_;
}

const table_bytes& image::nonresident_names() {
    if (!nonresident_names_) {
        const ne_header& h = header().value;
        nonresident_names_ = read_table(h.ne_nrestab, h.ne_cbnrestab);
    }
    return *nonresident_names_;
}

const table_bytes& image::module_references() {
    if (!module_references_) {
        const ne_header& h = header().value;
        module_references_ = read_table(header_relative(h.ne_modtab), std::uint64_t{h.ne_cmod} * 2);
    }
    return *module_references_;
}

// Reference 3 is the word at byte 4. Index 0 is answered first because index - 1u would wrap. A
// result of 0 can be a stored 0 as well as a word outside the table.
std::uint16_t image::module_name_offset(std::uint16_t index) {
    if (index == 0) return 0;
    return module_references().view().u16((index - 1u) * 2u).value_or(0);
}

const table_bytes& image::imported_names(imported_names_extent extent) {
    if (!imported_names_) imported_names_ = read_imported_names(extent);
    return *imported_names_;
}

table_bytes image::read_imported_names(imported_names_extent extent) {
    const ne_header& h = header().value;
    const std::uint64_t start = header_relative(h.ne_imptab);
    if (extent == imported_names_extent::window) return read_block(start, IMPORTED_NAMES_WINDOW);
    if (h.ne_cmod == 0) return read_block(start, 0);

    // The table ends with the last module name, unless another table follows
    // the imported names closer than that.
    std::uint16_t last_name = 0;
    // A 16-bit index would wrap around before it passed an ne_cmod of 65535.
    for (std::uint32_t index = 1; index <= h.ne_cmod; ++index) {
        // The references need not be in name order, so the highest offset is searched for instead
        // of taking the last word.
        last_name = std::max(last_name, module_name_offset(static_cast<std::uint16_t>(index)));
    }
    std::array<std::uint8_t, 1> length{};
    const read_outcome outcome = reader_.read(start + last_name, length);
    if (outcome.got != 1) {
        table_bytes cut;
        cut.file_offset = start;
        cut.state = outcome.failed() ? table_state::read_failed : table_state::cut_short;
        cut.error = outcome.error;
        cut.cut_at = start + last_name;
        return cut;
    }
    // The length byte counts as well as the name: a last name at offset 20 with 6 characters gives
    // 27 bytes.
    std::uint32_t size = std::uint32_t{last_name} + length[0] + 1;

    std::optional<std::uint32_t> next;
    // Keeps the nearest offset that lies strictly after the imported names; tables before them or
    // at the same place cannot bound them.
    auto consider = [&](std::uint32_t offset) {
        if (offset > h.ne_imptab && (!next || offset < *next)) next = offset;
    };
    consider(h.ne_enttab);
    consider(h.ne_segtab);
    consider(h.ne_rsrctab);
    consider(h.ne_restab);
    consider(h.ne_modtab);
    // ne_nrestab is a file position, so it is made header-relative before it is compared. One
    // ahead of the header is skipped, as the unsigned difference would wrap.
    if (h.ne_nrestab >= location_.offset) consider(h.ne_nrestab - location_.offset);
    // A following table within 64 KB sets the size, whether shorter or longer than the last name
    // gave: names at 0x200 and the next table at 0x240 give 64 bytes. Otherwise the size from the
    // last name stands, and may still pass TABLE_LIMIT and come back too_large.
    if (next && *next - h.ne_imptab < 65536) size = *next - h.ne_imptab;
    return read_table(start, size);
}

const table_bytes& image::resident_names(resident_names_extent extent) {
    if (!resident_names_) resident_names_ = walk_resident_names(extent);
    return *resident_names_;
}

table_bytes image::walk_resident_names(resident_names_extent extent) {
    const std::uint32_t start = header().value.ne_restab;
    table_bytes table;
    table.file_offset = header_relative(start);
    table.state = table_state::whole;
    // Each entry: a length byte, the name and an ordinal word; a zero length
    // byte ends the table. The walk reads the length bytes only; the entries
    // between them are then read as one block.
    std::uint32_t size = 0;
    for (;;) {
        if (extent == resident_names_extent::header_offsets && start + size > 0xFFFF) break;
        std::array<std::uint8_t, 1> length{};
        const read_outcome outcome = reader_.read(header_relative(start + size), length);
        if (outcome.got != 1) {
            table.state = outcome.failed() ? table_state::read_failed : table_state::cut_short;
            table.error = outcome.error;
            table.cut_at = header_relative(start + size);
            break;
        }
        if (length[0] == 0) {
            size += 1;
            break;
        }
        // One length byte and two ordinal bytes surround the name, so a 5-character name advances
        // the walk by 8.
        size += length[0] + 3u;
        // Each entry adds at least 4 bytes, so the walk ends here at the latest.
        if (extent == resident_names_extent::table_size && size > TABLE_LIMIT) break;
    }
    // The zero length byte counts too: it may be the table's 65536th byte.
    if (extent == resident_names_extent::table_size && size > TABLE_LIMIT) {
        table.state = table_state::too_large;
        return table;
    }
    // read_block replaces the whole table, so the walk's findings are saved first. If the file
    // ends right after an entry, the block itself reads whole and only the walk knows that the
    // closing zero byte is missing.
    const table_state walked = table.state;
    const std::uint64_t cut_at = table.cut_at;
    const int error = table.error;
    table = read_block(table.file_offset, size);
    if (walked != table_state::whole) {
        table.state = walked;
        table.cut_at = cut_at;
        table.error = error;
    }
    return table;
}

const table_bytes& image::resource_table_bytes() {
    if (!resource_table_bytes_) {
        const ne_header& h = header().value;
        resource_table_bytes_ = read_block(header_relative(h.ne_rsrctab), resource_table_size(h));
    }
    return *resource_table_bytes_;
}

const resource_table& image::resources() {
    if (!resources_) {
        const ne_header& h = header().value;
        // Kept with the image: the decoded names are views of these bytes.
        const byte_view table = resource_table_bytes().held_view();
        if (resource_form_of(h) == resource_form::windows) {
            resources_ = decode_windows_resources(table);
        } else {
            // The decoder looks segments up through this callback, so decoding the OS/2 form can
            // load the segment table too.
            resources_ = decode_os2_resources(table, h, [this](std::uint16_t number) {
                return held_segment(number);
            });
        }
    }
    return *resources_;
}

relocation_block image::read_relocations(std::uint64_t records_at, std::uint32_t max_count) {
    relocation_block block;
    block.count_at = records_at;
    std::array<std::uint8_t, 2> word{};
    const read_outcome outcome = reader_.read_zero_filled(records_at, word);
    block.stored_count = static_cast<std::uint16_t>(word[0] | word[1] << 8);
    // The count is set only when both bytes were held. If the file ends after a first byte of 5,
    // stored_count is 5 and `count` stays empty; 40 bytes of records are still asked for, and
    // their state shows the cut.
    if (outcome.got == word.size()) block.count = block.stored_count;
    block.error = outcome.error;
    const std::uint32_t count = block.stored_count;
    block.records.file_offset = records_at + 2;
    if (count > max_count) {
        block.records.state = table_state::too_large;
        return block;
    }
    block.records = read_block(records_at + 2, count * std::size_t{relocation_record::SIZE});
    return block;
}

relocation_block image::segment_relocations(std::uint16_t number) {
    const std::optional<segment_entry> segment = held_segment(number);
    if (!segment || !(segment->ns_flags & NS_RELOCINFO) || segment->ns_sector == 0) return {};
    const std::uint32_t length = segment->ns_cbseg != 0 ? segment->ns_cbseg : 0x10000u;
    // The sum is made in 64 bits so that it cannot wrap. A segment placed at 0x30 with a length of
    // 0x100 has its count word at 0x130.
    return read_relocations(std::uint64_t{segment_file_offset(*segment, header().value.ne_align)} + length);
}

// A length byte of 6 at offset 10 selects bytes 11 to 16. A name that runs past the held bytes
// comes back empty, not shortened. `extent` matters only if the imported names have not been
// loaded yet.
std::string_view image::imported_name(std::uint16_t offset, imported_names_extent extent) {
    const byte_view names = imported_names(extent).held_view();
    const std::optional<byte_view> name = names.slice(offset + 1u, names.u8(offset).value_or(0));
    return name ? name->chars() : std::string_view();
}

}  // namespace ne
