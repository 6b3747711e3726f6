// The fixed records of CodeView debug information: the signature of the base
// and of the trailer, the NB07 directory header, and a directory entry of
// either layout. Each is decoded field by field from bytes already read, and
// a record cut short by the end of its bytes decodes to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "neformat/byte_view.h"

namespace ne {

// The base header and the trailer: 4 signature bytes and a 32-bit value.
struct cv_signature {
    static constexpr std::size_t SIZE = 8;
    // The base header's directory offset when there is no directory.
    static constexpr std::uint32_t NO_DIRECTORY = 0xFFFFFFFF;

    std::uint8_t signature[4] = {0, 0, 0, 0};
    // In the trailer: the distance of the base back from the end of the file.
    // In the base header: the offset of the directory from the base.
    std::uint32_t value = 0;

    bool is_nb0() const { return signature[0] == 'N' && signature[1] == 'B' && signature[2] == '0'; }
    bool is_nb07() const { return is_nb0() && signature[3] == '7'; }
};

// The signature record at the start of `bytes`.
std::optional<cv_signature> decode_cv_signature(byte_view bytes);

// The header of one NB07 directory. Its last 4 bytes are not read.
struct cv_dir_header {
    static constexpr std::size_t SIZE = 16;

    std::uint16_t header_size = 0;
    std::uint16_t entry_size = 0;
    std::uint32_t entry_count = 0;
    std::uint32_t next_directory = 0;  // from the base; 0 ends the chain
};

// The directory header at the start of `bytes`.
std::optional<cv_dir_header> decode_cv_dir_header(byte_view bytes);

// A directory entry: the subsection's type, its offset from the base and its
// size. The size field is 16 bits wide in the older layout's 10-byte entries
// and 32 bits wide in NB07 entries, which are at least 12 bytes long.
struct cv_dir_entry {
    static constexpr std::size_t OLDER_SIZE = 10;
    static constexpr std::size_t NB07_MIN_SIZE = 12;

    std::uint16_t type = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// An entry of the older layout; bytes 2 and 3 (the module index) are not read.
std::optional<cv_dir_entry> decode_cv_older_entry(byte_view bytes);
// The first 12 bytes of an NB07 entry.
std::optional<cv_dir_entry> decode_cv_nb07_entry(byte_view bytes);

}  // namespace ne
