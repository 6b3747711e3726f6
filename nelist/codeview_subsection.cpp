#include "nelist/codeview_subsection.h"

#include <algorithm>
#include <string_view>

#include "nelist/codeview_types.h"

namespace nelist {

namespace {

constexpr std::uint16_t OLDER_MODULE = 0x101;
constexpr std::uint16_t PUBLICS = 0x102;
constexpr std::uint16_t MODULE = 0x120;
constexpr std::uint16_t PUBLICS_122 = 0x122;
constexpr std::uint16_t PUBLICS_123 = 0x123;
constexpr std::uint16_t GLOBAL_PUBLICS = 0x12A;
constexpr std::uint16_t PCODE_MARKER = 0x12C;

// No block reaches 64 KB: a larger NB07 subsection is read in its first
// 65535 bytes, and global public symbols in their first 65280.
constexpr std::uint32_t LARGEST_SUBSECTION = 0xFFFF;
constexpr std::uint32_t LARGEST_SYMBOLS = 0xFF00;

constexpr std::size_t OLDER_MODULE_NAME = 12;     // the length byte; the name follows
constexpr std::size_t MODULE_SEGMENTS = 8;        // the first segment descriptor
constexpr std::size_t SEGMENT_DESCRIPTOR_SIZE = 12;
constexpr std::size_t PUBLIC_NAME = 6;            // the length byte; the name follows
constexpr std::size_t GLOBAL_HEADER_SIZE = 16;
constexpr std::size_t GLOBAL_PUBLIC_NAME = 10;    // the length byte; the name follows
constexpr std::size_t MAX_NAME_LENGTH = 0xFF;

// The name of `length` bytes after `at`, cut at the first NUL and at the end
// of `bytes`, so that a length that runs past its record reads no further.
std::string_view record_name(ne::byte_view bytes, std::size_t at, std::uint8_t length) {
    std::string_view name = bytes.tail(at).chars().substr(0, length);
    return name.substr(0, name.find('\0'));
}

// Segments are printed as signed 16-bit numbers.
std::int32_t signed_segment(std::uint16_t segment) { return static_cast<std::int16_t>(segment); }

void write_public(io::text_output& out, std::uint16_t segment, std::uint16_t offset,
                  std::string_view name, std::uint16_t type_index) {
    out.ch('\t').sdec(signed_segment(segment)).ch('\t').hex(offset, 4).str("\t\t").name(name).ch(' ');
    out.str(cv_type_name(type_index)).ch('\n');
}

void write_overflow(io::text_output& out) { out.str("\t; >64k symbols in C7 CodeView -- overflow\n"); }

// One module in the older layout: the code segment it fills.
void list_older_module(listing& run, ne::byte_view bytes) {
    auto segment = bytes.u16(0), offset = bytes.u16(2), size = bytes.u16(4);
    auto name_length = bytes.u8(OLDER_MODULE_NAME);
    if (!segment || !offset || !size || !name_length) return;
    run.out.ch('\t').sdec(signed_segment(*segment)).ch('\t').hex(*offset, 4).ch('\t').hex(*size, 4);
    run.out.ch('\t').name(record_name(bytes, OLDER_MODULE_NAME + 1, *name_length)).str(" (MODULE)\n");
}

// One module in the NB07 layout: a line for each segment it has code in.
// Descriptors past the end of the subsection are not listed, but the name,
// which follows the descriptors, is read from the file whatever size the
// directory gives the subsection: files whose sizes stop before the name
// rely on it. Past the end of the file the name is empty or cut.
void list_module(const codeview_data& cv, std::uint64_t start, ne::byte_view bytes) {
    listing& run = cv.run;
    auto segment_count = bytes.u16(4);
    if (!segment_count || !bytes.contains(MODULE_SEGMENTS, SEGMENT_DESCRIPTOR_SIZE)) return;
    block name_bytes = run.alloc_zeroed(1 + MAX_NAME_LENGTH, 1);
    ne::byte_view name_record =
        cv.read(name_bytes, start + MODULE_SEGMENTS + SEGMENT_DESCRIPTOR_SIZE * *segment_count,
                name_bytes.size());
    auto name_length = name_record.u8(0);
    std::string_view name = name_length ? record_name(name_record, 1, *name_length) : "";
    for (std::size_t i = 0; i < *segment_count; ++i) {
        auto descriptor = bytes.slice(MODULE_SEGMENTS + SEGMENT_DESCRIPTOR_SIZE * i,
                                      SEGMENT_DESCRIPTOR_SIZE);
        if (!descriptor) break;
        std::uint16_t segment = *descriptor->u16(0);
        std::uint32_t offset = *descriptor->u32(4), size = *descriptor->u32(8);
        run.out.ch('\t').sdec(signed_segment(segment)).ch('\t').hex(offset, 4).ch('\t').hex(size, 4);
        run.out.ch('\t').name(name).str(" (MODULE)\n");
    }
}

// Public symbols, one record after the other; names of white space are
// written only as their length, and only with -CVBLANKS.
void list_publics(listing& run, ne::byte_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto offset = bytes.u16(at), segment = bytes.u16(at + 2), type_index = bytes.u16(at + 4);
        auto name_length = bytes.u8(at + PUBLIC_NAME);
        if (!offset || !segment || !type_index || !name_length) break;  // a record cut short
        std::string_view name = record_name(bytes, at + PUBLIC_NAME + 1, *name_length);
        if (!is_blank_symbol(name)) {
            write_public(run.out, *segment, *offset, name, *type_index);
        } else if (run.options.cv_blanks) {
            run.out.str("\t\t\t\t[").dec(static_cast<std::uint32_t>(name.size())).str(" spaces]\n");
        }
        at += PUBLIC_NAME + 1 + *name_length;
    }
}

// Global public symbols: records of 4-byte multiples after a header that
// gives their total size.
void list_global_publics(const codeview_data& cv, std::uint64_t start) {
    listing& run = cv.run;
    block header = run.alloc_zeroed(GLOBAL_HEADER_SIZE, 1);
    auto symbols_size = cv.read(header, start, GLOBAL_HEADER_SIZE).u32(4);
    if (!symbols_size) return;
    std::uint32_t size = *symbols_size;
    if (size > LARGEST_SYMBOLS) {
        write_overflow(run.out);
        size = LARGEST_SYMBOLS;
    }
    block symbols = run.alloc_zeroed(size, 1);
    ne::byte_view bytes = cv.read(symbols, start + GLOBAL_HEADER_SIZE, size);
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto offset = bytes.u16(at + 4), segment = bytes.u16(at + 6), type_index = bytes.u16(at + 8);
        auto name_length = bytes.u8(at + GLOBAL_PUBLIC_NAME);
        if (!offset || !segment || !type_index || !name_length) break;  // a record cut short
        write_public(run.out, *segment, *offset,
                     record_name(bytes, at + GLOBAL_PUBLIC_NAME + 1, *name_length), *type_index);
        at += (GLOBAL_PUBLIC_NAME + 1 + *name_length + 3) & ~std::size_t{3};
    }
}

}  // namespace

ne::byte_view codeview_data::read(block& buffer, std::uint64_t position, std::size_t count) const {
    count = std::min(count, buffer.size());
    std::size_t got = run.read_at(buffer.data(), position, static_cast<std::uint16_t>(count));
    return ne::byte_view(buffer.data(), got);
}

void list_subsection(const codeview_data& cv, const cv_dir_entry& entry) {
    if (entry.size == 0) return;
    listing& run = cv.run;
    std::uint64_t start = cv.cv_base + entry.offset;
    std::uint32_t size = std::min(entry.size, LARGEST_SUBSECTION);
    switch (entry.type) {
    case OLDER_MODULE:
    case MODULE: {
        block subsection = run.alloc_zeroed(size, 1);
        ne::byte_view bytes = cv.read(subsection, start, size);
        if (entry.type == OLDER_MODULE) {
            list_older_module(run, bytes);
        } else {
            list_module(cv, start, bytes);
        }
        break;
    }
    case PUBLICS:
    case PUBLICS_122:
    case PUBLICS_123: {
        if (entry.size > LARGEST_SUBSECTION) write_overflow(run.out);
        block subsection = run.alloc_zeroed(size, 1);
        list_publics(run, cv.read(subsection, start, size));
        break;
    }
    case GLOBAL_PUBLICS:
        list_global_publics(cv, start);
        break;
    case PCODE_MARKER:
        run.out.str("\t; MPC -- Executable contains Pcode\n");
        break;
    default:
        break;
    }
}

}  // namespace nelist
