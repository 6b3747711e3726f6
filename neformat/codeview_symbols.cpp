/*
 * Decodes module records from bytes already read; the names and the subsection in the results are
 * views, so those bytes must outlive them.
 */
#include "neformat/codeview_symbols.h"

namespace ne {

namespace {

constexpr std::size_t OLDER_MODULE_NAME = 12;  // the length byte; the name follows
constexpr std::size_t MODULE_SEGMENT_COUNT = 4;
constexpr std::size_t MODULE_RANGES = 8;

}  // namespace

std::optional<cv_older_module> decode_cv_older_module(byte_view subsection) {
    auto segment = subsection.u16(0), offset = subsection.u16(2), size = subsection.u16(4);
    auto name_length = subsection.u8(OLDER_MODULE_NAME);
    if (!segment || !offset || !size || !name_length) return std::nullopt;
    return cv_older_module{*segment, *offset, *size,
                           cv_record_name(subsection, OLDER_MODULE_NAME + 1, *name_length)};
}

std::optional<cv_code_range> cv_module::code_range(std::size_t index) const {
    if (index >= segment_count) return std::nullopt;
    // The count alone proves nothing about the bytes held, so each range is checked too: index 2
    // needs bytes 32 to 43.
    auto range = subsection.slice(MODULE_RANGES + cv_code_range::SIZE * index, cv_code_range::SIZE);
    if (!range) return std::nullopt;
    return cv_code_range{*range->u16(0), *range->u32(4), *range->u32(8)};
}

std::optional<std::uint64_t> cv_module_name_offset(byte_view subsection) {
    auto segment_count = subsection.u16(MODULE_SEGMENT_COUNT);
    // The first range is required even for a count of 0, which gives offset 8 once 20 bytes are
    // held.
    if (!segment_count || !subsection.contains(MODULE_RANGES, cv_code_range::SIZE)) return std::nullopt;
    return MODULE_RANGES + std::uint64_t{cv_code_range::SIZE} * *segment_count;
}

std::optional<cv_module> decode_cv_module(byte_view subsection, byte_view name_record) {
    // An offset here proves that the subsection holds at least 20 bytes, so the segment count
    // below can be dereferenced untested.
    if (!cv_module_name_offset(subsection)) return std::nullopt;
    auto name_length = name_record.u8(0);
    return cv_module{subsection, *subsection.u16(MODULE_SEGMENT_COUNT),
                     name_length ? cv_record_name(name_record, 1, *name_length) : std::string_view()};
}

}  // namespace ne
