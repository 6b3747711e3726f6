/*
 * Builds signature, directory header and directory entry values from raw bytes through the checked
 * reads of byte_view, without judging the values, so callers such as the directory walk test sizes
 * and counts themselves.
 */
#include "neformat/codeview_records.h"

namespace ne {

std::optional<cv_signature> decode_cv_signature(byte_view bytes) {
    // The value is the last field: once bytes 4 to 7 are present, bytes 0 to 3 are too, so the
    // loop can dereference its reads untested.
    auto value = bytes.u32(4);
    if (!value) return std::nullopt;
    cv_signature s;
    for (std::size_t i = 0; i < 4; ++i) s.signature[i] = *bytes.u8(i);
    s.value = *value;
    return s;
}

std::optional<cv_dir_header> decode_cv_dir_header(byte_view bytes) {
    auto header_size = bytes.u16(0), entry_size = bytes.u16(2);
    auto entry_count = bytes.u32(4), next_directory = bytes.u32(8);
    if (!header_size || !entry_size || !entry_count || !next_directory) return std::nullopt;
    return cv_dir_header{*header_size, *entry_size, *entry_count, *next_directory};
}

std::optional<cv_dir_entry> decode_cv_older_entry(byte_view bytes) {
    auto type = bytes.u16(0), size = bytes.u16(8);
    auto offset = bytes.u32(4);
    if (!type || !offset || !size) return std::nullopt;
    return cv_dir_entry{*type, *offset, *size};
}

std::optional<cv_dir_entry> decode_cv_nb07_entry(byte_view bytes) {
    auto type = bytes.u16(0);
    auto offset = bytes.u32(4), size = bytes.u32(8);
    if (!type || !offset || !size) return std::nullopt;
    return cv_dir_entry{*type, *offset, *size};
}

}  // namespace ne
