/*
 * Decodes a resource table into a flat list of entries, with one decoder for each of the two
 * forms. resource_form_of tells which decoder fits a header, and resource_table_size how many
 * bytes the table spans. Neither decoder discards what it has read when the bytes run out: the
 * entries found so far stay in the result and its state says why the walk stopped. Offsets and
 * lengths come out in bytes, whatever unit the table stores.
 */
#include "neformat/resource_table.h"

namespace ne {

namespace {

// A Windows type or id word: an integer with bit 15 set, otherwise the offset
// of a length-prefixed name from the table's start.
resource_id decode_windows_id(byte_view table, std::uint16_t word) {
    // The word 0x8003 is the integer 3; the word 0x0040 points to a length byte at offset 64 with
    // the characters from 65 on.
    resource_id id;
    if (word & RESOURCE_ID_INTEGER) {
        id.kind = resource_id::integer;
        id.number = word & static_cast<std::uint16_t>(~RESOURCE_ID_INTEGER);
        return id;
    }
    // The offset stays in `number` for names too, so that a name outside the table can still be
    // told by its offset.
    id.number = word;
    auto length = table.u8(word);
    if (!length) {
        id.kind = resource_id::name_outside;
        return id;
    }
    id.kind = resource_id::named;
    id.name = table.tail(std::size_t{word} + 1);
    // A stated length of 10 with 6 bytes left gives a name of those 6 characters, still of kind
    // `named`.
    if (id.name.size() > *length) id.name = *id.name.slice(0, *length);
    return id;
}

// OS/2 words have no name form, so bit 15 is part of the number: 0x8001 is 32769.
resource_id os2_id(std::uint16_t word) { return {resource_id::integer, word, {}}; }

}  // namespace

resource_form resource_form_of(const ne_header& header) {
    return header.ne_exetyp == NE_EXETYP_OS2 ? resource_form::os2 : resource_form::windows;
}

std::uint16_t resource_table_size(const ne_header& header) {
    // Without this test, a resident name table at 0x40 and a resource table at 0x80 would wrap to
    // a size of 0xFFC0.
    if (header.ne_restab <= header.ne_rsrctab) return 0;
    return static_cast<std::uint16_t>(header.ne_restab - header.ne_rsrctab);
}

resource_table decode_windows_resources(byte_view table) {
    resource_table result;
    result.form = resource_form::windows;
    // No bytes at all means no table and leaves the state whole, while a single byte is a
    // truncated shift word.
    if (table.empty()) return result;
    auto shift = table.u16(0);
    if (!shift) {
        result.state = resource_table_state::truncated;
        return result;
    }
    // Stored before the range check, so that the result of a refused table still shows the shift
    // that was refused.
    result.shift = *shift;
    if (*shift >= RESOURCE_SHIFT_LIMIT) {
        result.state = resource_table_state::shift_too_large;
        return result;
    }

    // Every step moves forward by a whole record, so the walk ends within the
    // table's bytes.
    std::size_t at = 2;
    for (;;) {
        auto type_word = table.u16(at);
        if (!type_word) {
            result.state = resource_table_state::truncated;
            return result;
        }
        // Only this zero word ends a Windows table as whole; one that merely runs out of bytes is
        // truncated.
        if (*type_word == 0) return result;
        auto count = table.u16(at + 2);
        // The count can be readable while the record's reserved last 4 bytes are missing, so the
        // full record is checked as well.
        if (!count || !table.contains(at, RESOURCE_TYPE_RECORD_SIZE)) {
            result.state = resource_table_state::truncated;
            return result;
        }
        // Name offsets count from the table's start, so the whole table is passed here and for the
        // ids below.
        const resource_id type = decode_windows_id(table, *type_word);
        at += RESOURCE_TYPE_RECORD_SIZE;
        // The step over each record leaves `at` on the next type word when the loop ends; a count
        // of 0 leaves it there at once.
        for (std::uint16_t i = 0; i < *count; ++i, at += RESOURCE_RECORD_SIZE) {
            auto record = table.slice(at, RESOURCE_RECORD_SIZE);
            if (!record) {
                result.state = resource_table_state::truncated;
                return result;
            }
            resource_entry entry;
            entry.type = type;
            // Both fit in 32 bits: a word shifted at most 15 times.
            entry.offset = std::uint32_t{*record->u16(0)} << *shift;
            // With a shift of 4, a stored length of 0x20 is 512 bytes. The reads need no checks
            // because the slice holds all 12 bytes.
            entry.length = std::uint32_t{*record->u16(2)} << *shift;
            entry.flags = *record->u16(4);
            entry.id = decode_windows_id(table, *record->u16(6));
            entry.moveable = (entry.flags & RESOURCE_MOVEABLE) != 0;
            entry.preload = (entry.flags & RESOURCE_PRELOAD) != 0;
            // One of the top four bits is enough, so 0x1000 counts as discardable just as 0xF000
            // does.
            entry.discardable = (entry.flags & RESOURCE_DISCARD_PRIORITY) != 0;
            result.resources.push_back(entry);
        }
    }
}

resource_table decode_os2_resources(byte_view table, const ne_header& header,
                                    const segment_lookup& segment) {
    resource_table result;
    result.form = resource_form::os2;
    const std::uint16_t count = header.ne_cres;
    for (std::uint16_t i = 0; i < count; ++i) {
        auto record = table.slice(std::size_t{i} * OS2_RESOURCE_RECORD_SIZE, OS2_RESOURCE_RECORD_SIZE);
        if (!record) {
            result.state = resource_table_state::truncated;
            return result;
        }
        resource_entry entry;
        entry.type = os2_id(*record->u16(0));
        entry.id = os2_id(*record->u16(2));
        // The resources are the last ne_cres segments; when there are fewer
        // segments than resources, the first ones have none.
        const long number = long{header.ne_cseg} - count + i + 1;
        // With 10 segments and 3 resources the numbers are 8, 9 and 10; with 2 segments they are
        // 0, 1 and 2, and the first resource has no holder.
        std::optional<segment_entry> holder;
        if (number >= 1) holder = segment(static_cast<std::uint16_t>(number));
        if (!holder) {
            entry.placed = false;
        } else if (holder->ns_sector != 0) {
            entry.offset = segment_file_offset(*holder, header.ne_align);
            // A stored size of 0 stands for 64 KB, which a 16-bit word cannot express.
            entry.length = holder->ns_cbseg != 0 ? holder->ns_cbseg : 0x10000u;
            entry.flags = holder->ns_flags;
        } else {
            // A segment without data in the file holds nothing to place.
            entry.flags = holder->ns_flags;
        }
        entry.moveable = (entry.flags & RESOURCE_MOVEABLE) != 0;
        entry.preload = (entry.flags & RESOURCE_PRELOAD) != 0;
        entry.discardable = (entry.flags & NS_DISCARDABLE) != 0;
        result.resources.push_back(entry);
    }
    return result;
}

const char* windows_resource_type_name(std::uint16_t type) {
    switch (type) {
    case RT_CURSOR: return "CURSOR";
    case RT_BITMAP: return "BITMAP";
    case RT_ICON: return "ICON";
    case RT_MENU: return "MENU";
    case RT_DIALOG: return "DIALOG";
    case RT_STRING: return "STRING";
    case RT_FONTDIR: return "FONTDIR";
    case RT_FONT: return "FONT";
    case RT_ACCELERATOR: return "ACCELERATOR";
    case RT_RCDATA: return "RCDATA";
    case RT_MESSAGETABLE: return "MESSAGETABLE";
    case RT_GROUP_CURSOR: return "GROUP_CURSOR";
    case RT_GROUP_ICON: return "GROUP_ICON";
    case RT_NAMETABLE: return "NAMETABLE";
    case RT_VERSION: return "VERSION";
    default: return nullptr;
    }
}

// The kind is not looked at, so this suits integer ids only. The number 3 gives "ICON" as a
// Windows type, but "#3" as an id or in the OS/2 form.
std::string resource_number_text(const resource_id& id, resource_form form, bool is_type) {
    if (is_type && form == resource_form::windows) {
        if (const char* name = windows_resource_type_name(id.number)) return name;
    }
    return "#" + std::to_string(id.number);
}

}  // namespace ne
