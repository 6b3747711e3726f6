#include "neformat/new_header.h"

#include <array>

#include "neformat/signatures.h"

namespace ne {

std::optional<std::uint16_t> read_word(file_reader& reader, std::uint64_t offset) {
    std::array<std::uint8_t, 2> word{};
    if (!reader.read_exact(offset, word)) return std::nullopt;
    return static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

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
    const bool marked = where.dos.e_lfarlc >= 0x40;
    switch (rule) {
    case new_header_rule::relocation_mark:
        if (!marked) return where;
        where.how = found_by::relocation_mark;
        where.offset = where.dos.e_lfanew;
        break;
    case new_header_rule::dos_image_size:
        where.how = marked ? found_by::relocation_mark : found_by::dos_image_size;
        where.offset = marked ? where.dos.e_lfanew : mz_image_size(where.dos);
        break;
    case new_header_rule::trust_lfanew:
        where.how = found_by::lfanew;
        where.offset = where.dos.e_lfanew;
        break;
    case new_header_rule::at_offset_zero: break;
    }
    where.signature = where.offset == where.dos.e_lfanew ? where.lfanew_signature
                                                         : read_word(reader, where.offset);
    return where;
}

}  // namespace ne
