/*
 * Follows a chain of headers through the file to a directory of DLLs and decodes its entries. Each
 * position is computed from the header before it, so the steps cannot be reordered. A failed read
 * or wrong signature along the chain leaves the directory absent; once a valid directory header is
 * found, trouble reading the entries is reported with its state, position and error.
 */
#include "neformat/bound_dlls.h"

#include <array>
#include <optional>

#include "neformat/signatures.h"

namespace ne {

namespace {

// Where the directory starts; none when the chain breaks.
std::optional<std::uint64_t> find_directory(image& exe) {
    // The search starts where the DOS program's own image ends.
    std::uint64_t position = mz_image_size(exe.new_header().dos);

    std::array<std::uint8_t, sym1_header::SIZE> sym1_bytes{};
    if (!exe.reader().read_exact(position, sym1_bytes)) return std::nullopt;
    const sym1_header sym1 = *decode_sym1_header(byte_view(sym1_bytes.data(), sym1_bytes.size()));
    // The SYM1 block is optional: without its signature the position stays, and the same bytes are
    // read again as a P2 header.
    if (sym1.signature_low == SYM1_SIGNATURE_LOW && sym1.signature_high == SYM1_SIGNATURE_HIGH) {
        // Widened to 64 bits first, so that large sizes from the file do not wrap.
        position += std::uint64_t{sym1.size_word} + sym1.size_dword1 + sym1.size_dword2;
    }

    std::array<std::uint8_t, p2_header::SIZE> p2_bytes{};
    if (!exe.reader().read_exact(position, p2_bytes)) return std::nullopt;
    const p2_header p2 = *decode_p2_header(byte_view(p2_bytes.data(), p2_bytes.size()));
    if (p2.signature != P2_SIGNATURE) return std::nullopt;
    // An appended region moves the directory behind it: a P2 header at 0x1000 with offset 0x200
    // and length 0x300 leads to 0x1500.
    if (p2.appended_length != 0) return position + p2.appended_offset + p2.appended_length;
    return position + p2.next_offset;
}

}  // namespace

bound_dll_directory read_bound_dll_directory(image& exe) {
    bound_dll_directory directory;
    const new_header_location& where = exe.new_header();
    if (where.error != 0) {
        directory.state = table_state::read_failed;
        directory.error = where.error;
        return directory;
    }
    if (!where.is_dos_executable()) return directory;
    // find_directory() computes from the DOS header's fields, so a partial header stops here.
    if (where.dos_bytes < mz_header::SIZE) {
        directory.state = table_state::cut_short;
        directory.cut_at = where.dos_bytes;
        return directory;
    }

    const std::optional<std::uint64_t> position = find_directory(exe);
    if (!position) return directory;
    std::array<std::uint8_t, dll_directory_header::SIZE> header_bytes{};
    if (!exe.reader().read_exact(*position, header_bytes)) return directory;
    const dll_directory_header header =
        *decode_dll_directory_header(byte_view(header_bytes.data(), header_bytes.size()));
    if (header.signature_low != DLLD_SIGNATURE_LOW || header.signature_high != DLLD_SIGNATURE_HIGH ||
        header.header_size != dll_directory_header::SIZE) {
        return directory;
    }
    const std::uint32_t size = std::uint32_t{header.entry_count} * dll_directory_entry::SIZE;
    // Checked before the read, so a senseless count does not cause a huge one.
    if (size > TABLE_LIMIT) return directory;

    // The entries follow the header.
    const table_bytes entries = exe.read_block(*position + dll_directory_header::SIZE, size);
    directory.entries_size = size;
    // An empty directory is whole, whatever reading zero bytes reported.
    directory.state = size == 0 ? table_state::whole : entries.state;
    directory.cut_at = entries.cut_at;
    directory.error = entries.error;
    // Entries are decoded from a complete block or not at all, which keeps each slice below inside
    // it; entries_size is set either way.
    if (directory.state != table_state::whole) return directory;
    for (std::uint16_t i = 0; i < header.entry_count; ++i) {
        directory.entries.push_back(*decode_dll_directory_entry(
            *entries.view().slice(std::size_t{i} * dll_directory_entry::SIZE, dll_directory_entry::SIZE)));
    }
    return directory;
}

}  // namespace ne
