// Decoding font resources (type 8), which hold a font file in the FNT
// format, and font directories (type 7), which list a module's fonts.
//
// A font begins with its header, 118 bytes in versions 1.0 and 2.0 and 148
// in version 3.0:
//   0 dfVersion word, 2 dfSize dword, 6 dfCopyright (60 bytes), 66 dfType,
//   68 dfPoints, 70 dfVertRes, 72 dfHorizRes, 74 dfAscent,
//   76 dfInternalLeading, 78 dfExternalLeading (words), 80 dfItalic,
//   81 dfUnderline, 82 dfStrikeOut (bytes), 83 dfWeight word, 85 dfCharSet
//   byte, 86 dfPixWidth, 88 dfPixHeight (words), 90 dfPitchAndFamily byte,
//   91 dfAvgWidth, 93 dfMaxWidth (words), 95 dfFirstChar, 96 dfLastChar,
//   97 dfDefaultChar, 98 dfBreakChar (bytes), 99 dfWidthBytes word,
//   101 dfDevice, 105 dfFace, 109 dfBitsPointer, 113 dfBitsOffset (dwords),
//   117 a reserved byte; version 3.0 adds dfFlags, three spacing words, the
//   colour table offset and 16 reserved bytes.
// dfDevice and dfFace are offsets from the font's start of NUL-terminated
// names; dfDevice is 0 for a font of no particular device.
//
// A font directory is a count word, then per font its FONT id (the ordinal)
// and a FONTDIRENTRY: the header's first 113 bytes (dfBitsPointer's place
// holding a reserved dword), then the device name and the face name, each
// NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

inline constexpr std::size_t FONT_HEADER_SIZE = 118;          // versions 1.0 and 2.0
inline constexpr std::size_t FONT_HEADER_SIZE_3 = 148;        // version 3.0
inline constexpr std::uint16_t FONT_VERSION_3 = 0x0300;
inline constexpr std::size_t FONT_DIRECTORY_ENTRY_SIZE = 113;  // up to the names

// Where a name the font points at was found.
enum class font_name_state {
    none,          // the offset is 0: no name
    whole,         // NUL-terminated inside the bytes
    unterminated,  // the bytes end before its NUL; `text` runs to their end
    outside,       // the offset lies past the bytes
};

struct font_name {
    byte_view text;  // without its NUL
    font_name_state state = font_name_state::none;
};

// The header fields both a font and a directory entry hold.
struct font_metrics {
    std::uint16_t version = 0;
    std::uint32_t size = 0;
    byte_view copyright;  // up to its NUL, at most 60 bytes
    std::uint16_t type = 0;
    std::uint16_t points = 0;
    std::uint16_t vertical_resolution = 0;
    std::uint16_t horizontal_resolution = 0;
    std::uint16_t ascent = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strike_out = 0;
    std::uint16_t weight = 0;
    std::uint8_t character_set = 0;
    std::uint16_t pixel_width = 0;
    std::uint16_t pixel_height = 0;
    std::uint8_t pitch_and_family = 0;
    std::uint16_t average_width = 0;
    std::uint16_t maximum_width = 0;
    std::uint8_t first_character = 0;
    std::uint8_t last_character = 0;
    std::uint8_t default_character = 0;
    std::uint8_t break_character = 0;
    std::uint32_t device_offset = 0;
    std::uint32_t face_offset = 0;
};

// The metrics stored at the start of `header`, which must hold
// FONT_DIRECTORY_ENTRY_SIZE bytes (fields past its end read as 0).
font_metrics decode_font_metrics(byte_view header);

// A font resource: whole when the bytes hold the header its version
// stands for; the names are looked up only then.
struct font_header {
    bool whole = false;
    std::size_t header_size = FONT_HEADER_SIZE;  // what the version needs
    font_metrics metrics;
    font_name device;
    font_name face;
};

font_header decode_font_header(byte_view resource);

struct font_directory_entry {
    std::uint16_t ordinal = 0;
    font_metrics metrics;
    byte_view device_name;  // without its NUL
    byte_view face_name;
};

// A font directory: the entries the bytes hold whole; `cut_short` when the
// count promises more, the last entry then ending inside its fixed part or
// one of its names.
struct font_directory {
    std::uint16_t count = 0;
    std::vector<font_directory_entry> entries;
    bool cut_short = false;
};

font_directory decode_font_directory(byte_view resource);

}  // namespace ne
