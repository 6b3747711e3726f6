// One subsection of CodeView data, read for the entry that places it: the
// block its records are decoded from (see codeview_symbols.h), read when it
// is asked for and freed with the value.
#pragma once

#include <cstdint>
#include <optional>

#include "neformat/codeview.h"
#include "neformat/codeview_records.h"
#include "neformat/file_reader.h"

namespace ne {

// Subsection types.
inline constexpr std::uint16_t CV_OLDER_MODULE = 0x101;
inline constexpr std::uint16_t CV_PUBLICS = 0x102;
inline constexpr std::uint16_t CV_MODULE = 0x120;
inline constexpr std::uint16_t CV_PUBLICS_122 = 0x122;
inline constexpr std::uint16_t CV_PUBLICS_123 = 0x123;
inline constexpr std::uint16_t CV_GLOBAL_PUBLICS = 0x12A;
inline constexpr std::uint16_t CV_PCODE_MARKER = 0x12C;

// No block reaches 64 KB: a larger subsection is read in its first 65535
// bytes, and global public symbols in their first 65280.
inline constexpr std::uint32_t CV_LARGEST_SUBSECTION = 0xFFFF;
inline constexpr std::uint32_t CV_LARGEST_SYMBOLS = 0xFF00;

// What a subsection holds, by the type of its entry.
enum class cv_subsection_kind {
    unread,          // of size 0, or of a type not decoded here: nothing is read
    older_module,    // 0x101: decode_cv_older_module(bytes)
    module,          // 0x120: decode_cv_module(bytes, name_record)
    publics,         // 0x102, 0x122, 0x123: cv_public_layout::publics over bytes
    global_publics,  // 0x12A: cv_public_layout::global_publics over bytes
    pcode,           // 0x12C: the program contains p-code; nothing is read
};

// A subsection as read, with the state of its reads.
struct cv_subsection {
    cv_subsection_kind kind = cv_subsection_kind::unread;
    // Public symbols beyond what one block holds: a publics subsection larger
    // than 65535 bytes, or global publics whose header gives more than 65280
    // bytes of records. The first of them are read.
    bool overflow = false;
    // The subsection's bytes; for global publics, the records after the
    // 16-byte header.
    cv_block bytes;
    // An NB07 module's name record, read at cv_module_name_offset() when the
    // subsection gives one.
    cv_block name_record;
    // The read that failed; nothing after it was read. `overflow` is known
    // when it is set, even then.
    std::optional<cv_failure> failure;
};

// Reads the subsection of `entry`, its offset taken from the base, and its
// size cut to 65535 bytes.
cv_subsection read_cv_subsection(file_reader& reader, const codeview_location& codeview,
                                 const cv_dir_entry& entry);

}  // namespace ne
