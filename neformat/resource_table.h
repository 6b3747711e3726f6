// Walking the resource table, in the two forms it takes.
//
// Windows form (every ne_exetyp but OS/2): an alignment shift word, then type
// records (type id, count, 4 reserved bytes), each followed by its count of
// 12-byte resource records (offset and length in units of 1 << shift, flags,
// id, two reserved words), a zero type id, and the length-prefixed names
// that named types and ids point to.
//
// OS/2 form: ne_cres pairs of words (type id, name id); resource i is held by
// segment ne_cseg - ne_cres + i + 1, whose table entry places its data.
//
// The table's bytes reach from ne_rsrctab up to the resident name table;
// nothing outside them is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/records.h"

namespace ne {

// Windows integer types (the id word without bit 15).
inline constexpr std::uint16_t RT_CURSOR = 1;
inline constexpr std::uint16_t RT_BITMAP = 2;
inline constexpr std::uint16_t RT_ICON = 3;
inline constexpr std::uint16_t RT_MENU = 4;
inline constexpr std::uint16_t RT_DIALOG = 5;
inline constexpr std::uint16_t RT_STRING = 6;
inline constexpr std::uint16_t RT_FONTDIR = 7;
inline constexpr std::uint16_t RT_FONT = 8;
inline constexpr std::uint16_t RT_ACCELERATOR = 9;
inline constexpr std::uint16_t RT_RCDATA = 10;
inline constexpr std::uint16_t RT_MESSAGETABLE = 11;
inline constexpr std::uint16_t RT_GROUP_CURSOR = 12;
inline constexpr std::uint16_t RT_GROUP_ICON = 14;
inline constexpr std::uint16_t RT_NAMETABLE = 15;
inline constexpr std::uint16_t RT_VERSION = 16;

// Bit 15 of a Windows type or id word: the low 15 bits are an integer.
inline constexpr std::uint16_t RESOURCE_ID_INTEGER = 0x8000;

// Windows resource flags.
inline constexpr std::uint16_t RESOURCE_MOVEABLE = 0x0010;
inline constexpr std::uint16_t RESOURCE_PURE = 0x0020;
inline constexpr std::uint16_t RESOURCE_PRELOAD = 0x0040;
inline constexpr std::uint16_t RESOURCE_DISCARD_PRIORITY = 0xF000;
// The discardable bit of an OS/2 segment that holds a resource.
inline constexpr std::uint16_t NS_DISCARDABLE = 0x1000;

// Record sizes: a Windows type record, a Windows resource record, an OS/2 pair.
inline constexpr std::size_t RESOURCE_TYPE_RECORD_SIZE = 8;
inline constexpr std::size_t RESOURCE_RECORD_SIZE = 12;
inline constexpr std::size_t OS2_RESOURCE_RECORD_SIZE = 4;

// A shift of 16 or more would place every resource beyond what a 16-bit
// unit can express.
inline constexpr std::uint16_t RESOURCE_SHIFT_LIMIT = 16;

// The two forms of the table.
enum class resource_form { windows, os2 };

// A type or an id, as the table stores it.
struct resource_id {
    enum kind_t {
        integer,       // `number` is the integer
        named,         // `name` holds the stored characters
        name_outside,  // the name's offset (`number`) lies outside the table
    };
    kind_t kind = integer;
    std::uint16_t number = 0;
    byte_view name;  // cut at the table's end when the name runs past it
};

// One resource, in either form.
struct resource_entry {
    resource_id type;
    resource_id id;
    std::uint32_t offset = 0;  // file offset of the data
    std::uint32_t length = 0;  // bytes
    std::uint16_t flags = 0;   // as stored (OS/2: the segment's ns_flags)
    // OS/2: false when no segment-table entry holds the resource; offset,
    // length and flags are then 0.
    bool placed = true;
    bool moveable = false;
    bool preload = false;
    bool discardable = false;
};

// How much of the table was decoded.
enum class resource_table_state {
    whole,            // every record was read
    shift_too_large,  // a shift of RESOURCE_SHIFT_LIMIT or more: nothing is listed
    truncated,        // the table's bytes end inside a record; the whole records before are kept
};

// The table decoded: its form, its state and its resources in table order.
struct resource_table {
    resource_form form = resource_form::windows;
    resource_table_state state = resource_table_state::whole;
    std::uint16_t shift = 0;  // Windows form
    std::vector<resource_entry> resources;
};

// The form the table takes for this header's target system.
resource_form resource_form_of(const ne_header& header);

// The number of bytes from ne_rsrctab up to the resident name table; 0 when
// the resident name table does not follow it (no table).
std::uint16_t resource_table_size(const ne_header& header);

// Decodes the Windows form from the table's bytes.
resource_table decode_windows_resources(byte_view table);

// The segment-table entry of segment `number` (from 1), when there is one.
using segment_lookup = std::function<std::optional<segment_entry>(std::uint16_t number)>;

// Decodes the OS/2 form; `segment` gives the entry that places each resource.
resource_table decode_os2_resources(byte_view table, const ne_header& header,
                                    const segment_lookup& segment);

// The name of a Windows integer type, or null for one without a name.
const char* windows_resource_type_name(std::uint16_t type);

// "#" and the decimal value of an integer type or id; a Windows integer type
// with a name is written by its name. Named ids are the callers' to write,
// since each tool writes names from the file in its own way.
std::string resource_number_text(const resource_id& id, resource_form form, bool is_type);

}  // namespace ne
