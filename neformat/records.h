// The on-disk records of a segmented ("new") executable and of the structures
// an extender-bound program keeps behind its DOS image. Each record is a plain
// struct decoded field by field from little-endian bytes; a decoder answers
// nothing when the bytes it is given are fewer than the record's size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "neformat/byte_view.h"

namespace ne {

// The DOS header at file offset 0 (64 bytes; the fields the tools read).
struct mz_header {
    static constexpr std::size_t SIZE = 64;
    std::uint16_t e_magic = 0;    // 0x00 "MZ"
    std::uint16_t e_cblp = 0;     // 0x02 bytes in the last page; 0 = full page
    std::uint16_t e_cp = 0;       // 0x04 512-byte pages, the last one counted
    std::uint16_t e_cparhdr = 0;  // 0x08 header size in paragraphs
    std::uint16_t e_lfarlc = 0;   // 0x18 DOS relocation table; >= 0x40 marks e_lfanew
    std::uint32_t e_lfanew = 0;   // 0x3C file offset of the new header
};

// Module flags of ne_flags.
inline constexpr std::uint16_t NE_FLAGS_AUTODATA_MASK = 0x0003;
inline constexpr std::uint16_t NE_FLAGS_PER_PROCESS_INIT = 0x0004;
inline constexpr std::uint16_t NE_FLAGS_I86 = 0x0010;
inline constexpr std::uint16_t NE_FLAGS_I286 = 0x0020;
inline constexpr std::uint16_t NE_FLAGS_I386 = 0x0040;
inline constexpr std::uint16_t NE_FLAGS_FLOAT = 0x0080;
inline constexpr std::uint16_t NE_FLAGS_APP_TYPE_MASK = 0x0700;
inline constexpr std::uint16_t NE_FLAGS_FAPI_OR_SELF_LOADING = 0x0800;
inline constexpr std::uint16_t NE_FLAGS_NOT_LOADABLE = 0x2000;
inline constexpr std::uint16_t NE_FLAGS_LIBRARY = 0x8000;

// The new (NE) header, 64 bytes at the new-header position. Table offsets are
// relative to the header's first byte, except ne_nrestab, a file offset.
struct ne_header {
    static constexpr std::size_t SIZE = 64;
    std::uint16_t ne_magic = 0;        // 0x00
    std::uint8_t ne_ver = 0;           // 0x02
    std::uint8_t ne_rev = 0;           // 0x03
    std::uint16_t ne_enttab = 0;       // 0x04
    std::uint16_t ne_cbenttab = 0;     // 0x06
    std::uint32_t ne_crc = 0;          // 0x08
    std::uint16_t ne_flags = 0;        // 0x0C
    std::uint16_t ne_autodata = 0;     // 0x0E
    std::uint16_t ne_heap = 0;         // 0x10
    std::uint16_t ne_stack = 0;        // 0x12
    std::uint32_t ne_csip = 0;         // 0x14 high word segment, low word offset
    std::uint32_t ne_sssp = 0;         // 0x18
    std::uint16_t ne_cseg = 0;         // 0x1C
    std::uint16_t ne_cmod = 0;         // 0x1E
    std::uint16_t ne_cbnrestab = 0;    // 0x20
    std::uint16_t ne_segtab = 0;       // 0x22
    std::uint16_t ne_rsrctab = 0;      // 0x24
    std::uint16_t ne_restab = 0;       // 0x26
    std::uint16_t ne_modtab = 0;       // 0x28
    std::uint16_t ne_imptab = 0;       // 0x2A
    std::uint32_t ne_nrestab = 0;      // 0x2C
    std::uint16_t ne_cmovent = 0;      // 0x30
    std::uint16_t ne_align = 0;        // 0x32 only the low byte is used
    std::uint16_t ne_cres = 0;         // 0x34
    std::uint8_t ne_exetyp = 0;        // 0x36
    std::uint8_t ne_flagsothers = 0;   // 0x37
    std::uint16_t ne_pretthunks = 0;   // 0x38
    std::uint16_t ne_psegrefbytes = 0; // 0x3A
    std::uint16_t ne_swaparea = 0;     // 0x3C
    std::uint16_t ne_expver = 0;       // 0x3E
};

// ne_exetyp values.
inline constexpr std::uint8_t NE_EXETYP_UNKNOWN = 0;
inline constexpr std::uint8_t NE_EXETYP_OS2 = 1;
inline constexpr std::uint8_t NE_EXETYP_WINDOWS = 2;
inline constexpr std::uint8_t NE_EXETYP_DOS4 = 3;
inline constexpr std::uint8_t NE_EXETYP_WIN386 = 4;

// One row of the segment table.
struct segment_entry {
    static constexpr std::size_t SIZE = 8;
    std::uint16_t ns_sector = 0;    // data position in sector units; 0 = no data
    std::uint16_t ns_cbseg = 0;     // bytes of data in the file
    std::uint16_t ns_flags = 0;
    std::uint16_t ns_minalloc = 0;  // size in memory; 0 stands for 65536
};

inline constexpr std::uint16_t NS_TYPE_MASK = 0x0007;  // 0 code, 1 data
inline constexpr std::uint16_t NS_RELOCINFO = 0x0100;  // relocation records follow the data
inline constexpr std::uint16_t NS_32BIT = 0x2000;

// Relocation target types (bits 0-1 of nr_flags) and the additive bit.
inline constexpr std::uint8_t NR_TARGET_MASK = 0x03;
inline constexpr std::uint8_t NR_INTERNAL_REF = 0;
inline constexpr std::uint8_t NR_IMPORT_ORDINAL = 1;
inline constexpr std::uint8_t NR_IMPORT_NAME = 2;
inline constexpr std::uint8_t NR_OS_FIXUP = 3;
inline constexpr std::uint8_t NR_ADDITIVE = 0x04;

// Source types of nr_stype.
inline constexpr std::uint8_t NR_STYPE_LOBYTE = 0;
inline constexpr std::uint8_t NR_STYPE_SEGMENT = 2;
inline constexpr std::uint8_t NR_STYPE_FAR_POINTER = 3;
inline constexpr std::uint8_t NR_STYPE_OFFSET = 5;
inline constexpr std::uint8_t NR_STYPE_POINTER48 = 11;
inline constexpr std::uint8_t NR_STYPE_OFFSET32 = 13;

// The marker in nr_segno of an internal reference to a movable segment.
inline constexpr std::uint8_t NR_MOVABLE_SEGMENT = 0xFF;

// A per-segment relocation record (8 bytes). The four target bytes mean
// different things by target type; the accessors name each reading.
struct relocation_record {
    static constexpr std::size_t SIZE = 8;
    std::uint8_t nr_stype = 0;      // 0x00 source type
    std::uint8_t nr_flags = 0;      // 0x01 target type and additive bit
    std::uint16_t nr_soff = 0;      // 0x02 first location to fix up
    std::uint16_t target_low = 0;   // 0x04
    std::uint16_t target_high = 0;  // 0x06

    std::uint8_t target_type() const { return nr_flags & NR_TARGET_MASK; }
    bool additive() const { return (nr_flags & NR_ADDITIVE) != 0; }
    // Internal reference.
    std::uint8_t nr_segno() const { return static_cast<std::uint8_t>(target_low & 0xFF); }
    std::uint8_t nr_res() const { return static_cast<std::uint8_t>(target_low >> 8); }
    std::uint16_t nr_entry() const { return target_high; }
    // Imported ordinal or name.
    std::uint16_t nr_mod() const { return target_low; }
    std::uint16_t nr_proc() const { return target_high; }
    // Operating-system fix-up.
    std::uint16_t nr_ostype() const { return target_low; }
    std::uint16_t nr_osres() const { return target_high; }
};

// Extender-bound structures.
struct sym1_header {
    static constexpr std::size_t SIZE = 14;
    std::uint16_t signature_low = 0;   // 0x00 "SY"
    std::uint16_t signature_high = 0;  // 0x02 "M1"
    std::uint16_t size_word = 0;       // 0x04
    std::uint32_t size_dword1 = 0;     // 0x06
    std::uint32_t size_dword2 = 0;     // 0x0A
};
// "SYM1" as its two words.
inline constexpr std::uint16_t SYM1_SIGNATURE_LOW = 0x5953;
inline constexpr std::uint16_t SYM1_SIGNATURE_HIGH = 0x314D;

// The header of an extender image, with the offsets that lead past it.
struct p2_header {
    static constexpr std::size_t SIZE = 128;
    std::uint16_t signature = 0;        // 0x00 "P2"
    std::uint32_t next_offset = 0;      // 0x06 from this header to what follows the image
    std::uint32_t appended_offset = 0;  // 0x2E from this header to an appended region
    std::uint32_t appended_length = 0;  // 0x32 the appended region's length
};

// The header of the directory of bound DLLs.
struct dll_directory_header {
    static constexpr std::size_t SIZE = 16;
    std::uint16_t signature_low = 0;   // 0x00 "DL"
    std::uint16_t signature_high = 0;  // 0x02 "LD"
    std::uint16_t header_size = 0;     // 0x04 must be 16
    std::uint16_t entry_count = 0;     // 0x06
};
// "DLLD" as its two words.
inline constexpr std::uint16_t DLLD_SIGNATURE_LOW = 0x4C44;
inline constexpr std::uint16_t DLLD_SIGNATURE_HIGH = 0x444C;

// One bound DLL: its module name and where its image lies.
struct dll_directory_entry {
    static constexpr std::size_t SIZE = 16;
    std::string module_name;          // 0x00 8 bytes, up to the first NUL
    std::uint32_t image_position = 0; // 0x08
};

// Decoders of the records above: nothing for fewer bytes than the record's SIZE.
std::optional<mz_header> decode_mz_header(byte_view bytes);
std::optional<ne_header> decode_ne_header(byte_view bytes);
std::optional<segment_entry> decode_segment_entry(byte_view bytes);
// Decodes into `r` and returns true, or returns false when the bytes are too
// few. Inline, and field by field into the caller's record: listings decode
// hundreds of thousands of records.
inline bool decode_relocation_record(byte_view bytes, relocation_record& r) {
    if (bytes.size() < relocation_record::SIZE) return false;
    const std::uint8_t* p = bytes.data();
    auto word = [p](std::size_t at) { return static_cast<std::uint16_t>(p[at] | p[at + 1] << 8); };
    r.nr_stype = p[0];
    r.nr_flags = p[1];
    r.nr_soff = word(2);
    r.target_low = word(4);
    r.target_high = word(6);
    return true;
}

inline std::optional<relocation_record> decode_relocation_record(byte_view bytes) {
    relocation_record r;
    if (!decode_relocation_record(bytes, r)) return std::nullopt;
    return r;
}

// Decoders of the extender-bound records, the same way.
std::optional<sym1_header> decode_sym1_header(byte_view bytes);
std::optional<p2_header> decode_p2_header(byte_view bytes);
std::optional<dll_directory_header> decode_dll_directory_header(byte_view bytes);
std::optional<dll_directory_entry> decode_dll_directory_entry(byte_view bytes);

// The number of bytes the DOS header says the DOS program occupies.
std::uint32_t mz_image_size(const mz_header& header);

// The file offset of a segment's data: ns_sector shifted left by the low byte
// of ne_align, in 32-bit arithmetic.
std::uint32_t segment_file_offset(const segment_entry& segment, std::uint16_t ne_align);

}  // namespace ne
