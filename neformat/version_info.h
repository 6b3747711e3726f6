// Decoding a Windows version resource (type 16): a tree of blocks, each a
// total length word, a value length word, a NUL-terminated key, padding to a
// multiple of 4, the value, padding to a multiple of 4, and the child blocks
// up to the total length. Padding counts from the start of the resource,
// wherever the resource lies in the file.
//
// The root, "VS_VERSION_INFO", holds the 52-byte fixed information; its
// children "StringFileInfo" (one block per language, whose children are the
// strings) and "VarFileInfo" come in either order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

// The fixed information's signature and size, and the keys of the root and the string block.
inline constexpr std::uint32_t VS_FIXED_SIGNATURE = 0xFEEF04BD;
inline constexpr std::size_t VS_FIXED_INFO_SIZE = 52;
inline constexpr std::string_view VS_VERSION_INFO_KEY = "VS_VERSION_INFO";
inline constexpr std::string_view STRING_FILE_INFO_KEY = "StringFileInfo";

// One block of the tree.
struct version_block {
    byte_view key;               // without its NUL
    byte_view value;             // value length bytes
    std::size_t children = 0;    // where the first child may start
    std::size_t end = 0;         // the block's start plus its total length
};

// The block at `offset` of `resource`, which must lie wholly before `limit`
// (the end of the block that holds it): nothing when its header, key, NUL or
// value does not.
std::optional<version_block> read_version_block(byte_view resource, std::size_t offset,
                                                std::size_t limit);

// One string of a language block: its key and its value.
struct version_string {
    byte_view key;
    byte_view value;  // up to its NUL
};

// The strings of one language and code page.
struct version_language {
    byte_view key;  // 8 hexadecimal digits, as stored
    std::vector<version_string> strings;
};

// What a version resource holds.
struct version_info {
    // The root's value holds the fixed information with its signature.
    bool has_fixed_info = false;
    std::array<std::uint16_t, 4> file_version{};     // a.b.c.d
    std::array<std::uint16_t, 4> product_version{};
    std::vector<version_language> languages;
    // A block's lengths did not fit the block that holds it, or a key had no
    // NUL; the walk stopped there and keeps what it read before.
    bool damaged = false;
};

// Nothing when the resource does not begin with a "VS_VERSION_INFO" block.
std::optional<version_info> decode_version_info(byte_view resource);

}  // namespace ne
