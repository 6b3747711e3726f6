/*
 * Turns little-endian bytes into plain records, and computes the DOS image's size and a segment's
 * file position from them. Each decoder checks the view's size once and then reads at fixed
 * offsets, so a short view gives nothing rather than a half-filled record. Fields are read one at
 * a time because the disk layout has no padding and some of its fields are left out.
 */
#include "neformat/records.h"

namespace ne {

namespace {

// Decoding reads fixed offsets inside a view whose size was checked first, so
// each field read below succeeds.
std::uint8_t byte_at(byte_view b, std::size_t offset) { return b.u8(offset).value_or(0); }
std::uint16_t word_at(byte_view b, std::size_t offset) { return b.u16(offset).value_or(0); }
std::uint32_t dword_at(byte_view b, std::size_t offset) { return b.u32(offset).value_or(0); }

}  // namespace

// The offsets jump where the record leaves out header words, such as the one at 0x06.
// locate_new_header passes a full 64-byte buffer, so it uses the result without testing it.
std::optional<mz_header> decode_mz_header(byte_view b) {
    if (b.size() < mz_header::SIZE) return std::nullopt;
    mz_header h;
    h.e_magic = word_at(b, 0x00);
    h.e_cblp = word_at(b, 0x02);
    h.e_cp = word_at(b, 0x04);
    h.e_cparhdr = word_at(b, 0x08);
    h.e_lfarlc = word_at(b, 0x18);
    h.e_lfanew = dword_at(b, 0x3C);
    return h;
}

std::optional<ne_header> decode_ne_header(byte_view b) {
    if (b.size() < ne_header::SIZE) return std::nullopt;
    ne_header h;
    h.ne_magic = word_at(b, 0x00);
    h.ne_ver = byte_at(b, 0x02);
    h.ne_rev = byte_at(b, 0x03);
    h.ne_enttab = word_at(b, 0x04);
    h.ne_cbenttab = word_at(b, 0x06);
    h.ne_crc = dword_at(b, 0x08);
    h.ne_flags = word_at(b, 0x0C);
    h.ne_autodata = word_at(b, 0x0E);
    h.ne_heap = word_at(b, 0x10);
    h.ne_stack = word_at(b, 0x12);
    h.ne_csip = dword_at(b, 0x14);
    h.ne_sssp = dword_at(b, 0x18);
    h.ne_cseg = word_at(b, 0x1C);
    h.ne_cmod = word_at(b, 0x1E);
    h.ne_cbnrestab = word_at(b, 0x20);
    h.ne_segtab = word_at(b, 0x22);
    h.ne_rsrctab = word_at(b, 0x24);
    h.ne_restab = word_at(b, 0x26);
    h.ne_modtab = word_at(b, 0x28);
    h.ne_imptab = word_at(b, 0x2A);
    h.ne_nrestab = dword_at(b, 0x2C);
    h.ne_cmovent = word_at(b, 0x30);
    h.ne_align = word_at(b, 0x32);
    h.ne_cres = word_at(b, 0x34);
    h.ne_exetyp = byte_at(b, 0x36);
    h.ne_flagsothers = byte_at(b, 0x37);
    h.ne_pretthunks = word_at(b, 0x38);
    h.ne_psegrefbytes = word_at(b, 0x3A);
    h.ne_swaparea = word_at(b, 0x3C);
    h.ne_expver = word_at(b, 0x3E);
    return h;
}

std::optional<segment_entry> decode_segment_entry(byte_view b) {
    if (b.size() < segment_entry::SIZE) return std::nullopt;
    // Values are given by position, so their order must follow the struct's declaration.
    return segment_entry{word_at(b, 0), word_at(b, 2), word_at(b, 4), word_at(b, 6)};
}

std::optional<sym1_header> decode_sym1_header(byte_view b) {
    if (b.size() < sym1_header::SIZE) return std::nullopt;
    // The first dword starts at 6, right after three words, where a struct in memory would
    // normally align it to 8.
    return sym1_header{word_at(b, 0x00), word_at(b, 0x02), word_at(b, 0x04), dword_at(b, 0x06),
                       dword_at(b, 0x0A)};
}

std::optional<p2_header> decode_p2_header(byte_view b) {
    if (b.size() < p2_header::SIZE) return std::nullopt;
    return p2_header{word_at(b, 0x00), dword_at(b, 0x06), dword_at(b, 0x2E), dword_at(b, 0x32)};
}

std::optional<dll_directory_header> decode_dll_directory_header(byte_view b) {
    if (b.size() < dll_directory_header::SIZE) return std::nullopt;
    return dll_directory_header{word_at(b, 0x00), word_at(b, 0x02), word_at(b, 0x04),
                                word_at(b, 0x06)};
}

std::optional<dll_directory_entry> decode_dll_directory_entry(byte_view b) {
    if (b.size() < dll_directory_entry::SIZE) return std::nullopt;
    dll_directory_entry e;
    std::string_view name = b.slice(0, 8)->chars();
    // A name that fills its 8 bytes has no NUL; find then gives npos and substr keeps the full 8.
    e.module_name = std::string(name.substr(0, name.find('\0')));
    e.image_position = dword_at(b, 0x08);
    return e;
}

std::uint32_t mz_image_size(const mz_header& h) {
    std::uint32_t pages = h.e_cp;
    // The partial last page is counted in e_cp, so it is taken out and its bytes added instead: 3
    // pages with e_cblp 100 give 2 * 512 + 100 = 1124, and with e_cblp 0 they give 1536.
    if (h.e_cblp != 0) pages -= 1;
    return pages * 512u + h.e_cblp;
}

std::uint32_t segment_file_offset(const segment_entry& segment, std::uint16_t ne_align) {
    unsigned shift = ne_align & 0xFF;
    // Shifting a 32-bit value left 32 times or more leaves nothing of it.
    if (shift >= 32) return 0;
    // Widened first so the shift is unsigned and 32 bits wide; bits pushed past the top are lost.
    // Sector 0x0123 shifted by 4 gives 0x1230.
    return static_cast<std::uint32_t>(segment.ns_sector) << shift;
}

}  // namespace ne
