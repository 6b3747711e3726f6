#include "neformat/new_header.h"

#include <array>

#include "neformat/signatures.h"

namespace ne {

std::optional<std::uint16_t> read_word(file_reader& reader, std::uint64_t offset) {
    std::array<std::uint8_t, 2> word{};
    if (!reader.read_exact(offset, word)) return std::nullopt;
    return static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

namespace {

// The new-header signatures that an unmarked e_lfanew is taken for by the
// relocation-mark rule: those whose files a listing tells apart.
bool is_listed_signature(std::uint16_t word) {
    switch (word) {
    case NE_SIGNATURE:
    case LE_SIGNATURE:
    case LX_SIGNATURE:
    case W3_SIGNATURE:
    case PE_SIGNATURE: return true;
    default: return false;
    }
}

// An e_lfanew that e_lfarlc does not mark, past the DOS header and holding
// a signature that `takes` accepts.
template <class Accept>
bool unmarked_lfanew_holds(const new_header_location& where, Accept takes) {
    return where.dos.e_lfanew >= mz_header::SIZE && where.lfanew_signature && takes(*where.lfanew_signature);
}

}  // namespace

new_header_location locate_new_header(file_reader& reader, new_header_rule rule) {
    new_header_location where;
    if (rule == new_header_rule::at_offset_zero) {
        where.how = found_by::offset_zero;
        where.offset = 0;
        where.signature = read_word(reader, 0);
        return where;
    }

    std::array<std::uint8_t, mz_header::SIZE> bytes{};
    const read_outcome outcome = reader.read_zero_filled(0, bytes);
    where.dos_bytes = outcome.got;
    where.error = outcome.error;
    where.dos = *decode_mz_header(byte_view(bytes.data(), bytes.size()));
    if (outcome.failed() || !where.is_dos_executable()) return where;

    where.lfanew_signature = read_word(reader, where.dos.e_lfanew);
    auto at_lfanew = [&](found_by how) {
        where.how = how;
        where.offset = where.dos.e_lfanew;
        where.signature = where.lfanew_signature;
        return where;
    };
    if (rule == new_header_rule::trust_lfanew) return at_lfanew(found_by::lfanew);
    if (where.dos.e_lfarlc >= 0x40) return at_lfanew(found_by::relocation_mark);

    if (rule == new_header_rule::relocation_mark) {
        if (unmarked_lfanew_holds(where, is_listed_signature)) return at_lfanew(found_by::unmarked_lfanew);
        return where;
    }
    // The DOS image size keeps its place: an NE header right after the DOS
    // image is the one, wherever e_lfanew points.
    const std::uint32_t after_image = mz_image_size(where.dos);
    const std::optional<std::uint16_t> word =
        after_image == where.dos.e_lfanew ? where.lfanew_signature : read_word(reader, after_image);
    auto is_ne = [](std::uint16_t w) { return w == NE_SIGNATURE; };
    if (word != NE_SIGNATURE && unmarked_lfanew_holds(where, is_ne)) return at_lfanew(found_by::unmarked_lfanew);
    where.how = found_by::dos_image_size;
    where.offset = after_image;
    where.signature = word;
    return where;
}

}  // namespace ne
