/*
 * Reads the bytes of one subsection from the file, the entry's type deciding which reads are made.
 * Older modules and publics take one block, while a 0x120 module takes its block and then a name
 * record placed by that block's segment count. Global publics take a header first, then the
 * records it sizes. A read that fails is copied from its block into the result and ends the work.
 */
#include "neformat/codeview_subsection.h"

#include <algorithm>

#include "neformat/codeview_symbols.h"

namespace ne {

namespace {

// The header before global public symbols; the size of the records is the
// 32-bit value at byte 4, its other bytes are not read.
constexpr std::size_t GLOBAL_HEADER_SIZE = 16;
constexpr std::size_t GLOBAL_SYMBOLS_SIZE = 4;

cv_subsection_kind kind_of(std::uint16_t type) {
    switch (type) {
    case CV_OLDER_MODULE: return cv_subsection_kind::older_module;
    case CV_MODULE: return cv_subsection_kind::module;
    case CV_PUBLICS:
    case CV_PUBLICS_122:
    case CV_PUBLICS_123: return cv_subsection_kind::publics;
    case CV_GLOBAL_PUBLICS: return cv_subsection_kind::global_publics;
    case CV_PCODE_MARKER: return cv_subsection_kind::pcode;
    default: return cv_subsection_kind::unread;
    }
}

void read_module(file_reader& reader, std::uint64_t start, std::uint32_t size, cv_subsection& s) {
    s.bytes = read_cv_block(reader, start, size);
    s.failure = s.bytes.failure;
    if (s.failure) return;
    // The name may lie beyond the size the entry gives, so it needs its own read: with 3 segments
    // it is at 8 + 12 * 3 = 44, even if the subsection is only 20 bytes long.
    if (const std::optional<std::uint64_t> name_at = cv_module_name_offset(s.bytes.view())) {
        s.name_record = read_cv_block(reader, start + *name_at, CV_NAME_RECORD_SIZE);
        s.failure = s.name_record.failure;
    }
}

void read_global_publics(file_reader& reader, std::uint64_t start, cv_subsection& s) {
    const cv_block header = read_cv_block(reader, start, GLOBAL_HEADER_SIZE);
    s.failure = header.failure;
    if (s.failure) return;
    const std::optional<std::uint32_t> symbols_size = header.view().u32(GLOBAL_SYMBOLS_SIZE);
    if (!symbols_size) return;  // the file ends inside the header
    // The size comes from the header, not from the entry: 0x10000 sets overflow and reads 0xFF00
    // bytes. Setting the flag before the read keeps it known if that read fails.
    s.overflow = *symbols_size > CV_LARGEST_SYMBOLS;
    s.bytes = read_cv_block(reader, start + GLOBAL_HEADER_SIZE, std::min(*symbols_size, CV_LARGEST_SYMBOLS));
    s.failure = s.bytes.failure;
}

}  // namespace

cv_subsection read_cv_subsection(file_reader& reader, const codeview_location& codeview,
                                 const cv_dir_entry& entry) {
    cv_subsection s;
    if (entry.size == 0) return s;
    s.kind = kind_of(entry.type);
    const std::uint64_t start = codeview.base + entry.offset;
    // Without this cut read_cv_block() would refuse 64 KB or more and read nothing. For modules
    // the cut leaves overflow false.
    const std::uint32_t size = std::min(entry.size, CV_LARGEST_SUBSECTION);
    switch (s.kind) {
    case cv_subsection_kind::older_module:
        s.bytes = read_cv_block(reader, start, size);
        s.failure = s.bytes.failure;
        break;
    case cv_subsection_kind::module:
        read_module(reader, start, size, s);
        break;
    case cv_subsection_kind::publics:
        s.overflow = entry.size > CV_LARGEST_SUBSECTION;
        s.bytes = read_cv_block(reader, start, size);
        s.failure = s.bytes.failure;
        break;
    case cv_subsection_kind::global_publics:
        read_global_publics(reader, start, s);
        break;
    case cv_subsection_kind::unread:
    case cv_subsection_kind::pcode:
        break;
    }
    return s;
}

}  // namespace ne
