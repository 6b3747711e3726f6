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
#include <string>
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
    std::uint32_t file_flags_mask = 0;  // which bits of file_flags are valid
    std::uint32_t file_flags = 0;
    std::uint32_t file_os = 0;
    std::uint32_t file_type = 0;
    std::uint32_t file_subtype = 0;
    std::vector<version_language> languages;
    // A block's lengths did not fit the block that holds it, or a key had no
    // NUL; the walk stopped there and keeps what it read before.
    bool damaged = false;
};

// Nothing when the resource does not begin with a "VS_VERSION_INFO" block.
std::optional<version_info> decode_version_info(byte_view resource);

// The file flags (VS_FF_*).
inline constexpr std::uint32_t VS_FF_DEBUG = 0x01;
inline constexpr std::uint32_t VS_FF_PRERELEASE = 0x02;
inline constexpr std::uint32_t VS_FF_PATCHED = 0x04;
inline constexpr std::uint32_t VS_FF_PRIVATEBUILD = 0x08;
inline constexpr std::uint32_t VS_FF_INFOINFERRED = 0x10;
inline constexpr std::uint32_t VS_FF_SPECIALBUILD = 0x20;

// The file types (VFT_*) whose subtype means something.
inline constexpr std::uint32_t VFT_DRV = 3;
inline constexpr std::uint32_t VFT_FONT = 4;
inline constexpr std::uint32_t VFT_VXD = 5;

// The fixed information in words. The flags are those the mask marks
// valid ("DEBUG, PRERELEASE", "None"); the system is the operating system
// and the window system it runs on ("DOS, Windows 16-bit"); the type is
// "APP", "DLL", "DRV", "FONT", "VXD" or "STATIC_LIB". A value with no
// word is written in hexadecimal.
std::string version_file_flags_words(std::uint32_t flags, std::uint32_t mask);
std::string version_os_words(std::uint32_t os);
std::string version_file_type_word(std::uint32_t type);
// A driver's ("DRV_DISPLAY") or a font's ("FONT_RASTER") subtype, a
// virtual device's id in hexadecimal; nothing for the other types, which
// have no subtype.
std::optional<std::string> version_file_subtype_word(std::uint32_t type, std::uint32_t subtype);

}  // namespace ne
