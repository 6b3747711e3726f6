#include "neformat/codeview.h"

#include <cerrno>

namespace ne {

namespace {

// The largest block a listing reads: 16-bit sizes and counts.
constexpr std::size_t BLOCK_LIMIT = 0x10000;

// The signature at `position`, or none when the file does not hold all 8 bytes.
std::optional<cv_signature> read_signature(file_reader& reader, std::uint64_t position,
                                           std::optional<cv_failure>& failure) {
    const cv_block block = read_cv_block(reader, position, cv_signature::SIZE);
    failure = block.failure;
    return decode_cv_signature(block.view());
}

}  // namespace

cv_block read_cv_block(file_reader& reader, std::uint64_t offset, std::size_t size) {
    cv_block block;
    if (size >= BLOCK_LIMIT) {
        block.failure = cv_failure{cv_failure::reason::too_large, 0};
        return block;
    }
    block.bytes.resize(size);
    const read_outcome outcome = reader.read_zero_filled(offset, block.bytes);
    block.held = outcome.got;
    if (outcome.failed()) block.failure = cv_failure{cv_failure::reason::read_failed, outcome.error};
    return block;
}

codeview_search find_codeview(file_reader& reader) {
    codeview_search search;
    const std::optional<std::uint64_t> length = reader.length();
    if (!length) {
        search.failure = cv_failure{cv_failure::reason::read_failed, errno};
        return search;
    }
    if (*length < cv_signature::SIZE) return search;
    const auto trailer = read_signature(reader, *length - cv_signature::SIZE, search.failure);
    if (search.failure || !trailer || !trailer->is_nb0()) return search;
    // A base before the start of the file holds no CodeView data.
    if (trailer->value > *length) return search;
    const std::uint64_t base_at = *length - trailer->value;

    const auto base = read_signature(reader, base_at, search.failure);
    if (search.failure || !base || !base->is_nb0() || base->value == cv_signature::NO_DIRECTORY) {
        return search;
    }
    search.found = codeview_location{base_at, base_at + base->value,
                                     base->is_nb07() ? cv_layout::nb07 : cv_layout::older};
    return search;
}

}  // namespace ne
