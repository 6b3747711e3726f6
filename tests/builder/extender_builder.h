// Writes files bound with the extender's stub from a readable description:
// a DOS stub, symbol blocks, extender images, a directory of bound DLLs and
// NE images (from ne_builder), laid out one after another, with
// configuration blocks in the "C5", "C4" and "C3" layouts. Every position and
// distance a structure stores is computed from the layout; any of them can
// instead name another part or be given as a raw value, so that a test shows
// which link of the chain it breaks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nebuild {

// Layout signatures and product words of configuration blocks.
inline constexpr std::uint16_t CFG_C2 = 0x3243;
inline constexpr std::uint16_t CFG_C3 = 0x3343;
inline constexpr std::uint16_t CFG_C4 = 0x3443;
inline constexpr std::uint16_t CFG_C5 = 0x3543;
inline constexpr std::uint16_t BIND_STUB_PRODUCT = 0x4F50;  // "PO"
inline constexpr std::size_t CONFIG_BLOCK_BYTES = 514;

// What a stored position or distance points at: by default the place the
// layout gives it, else the part with `label`, else `raw` written as it stands.
struct place {
    std::string label;
    std::optional<std::uint32_t> raw;
};
place to_part(std::string label);
place raw_value(std::uint32_t value);

// A configuration block as stored in an image, with the texts it points at.
// Texts are placed at offsets counted from the block's position; they may
// lie inside the 514 bytes or behind them.
struct config_block {
    std::uint16_t layout = CFG_C5;  // word at 0x32
    std::uint16_t product = BIND_STUB_PRODUCT;  // word at 0x38
    std::uint32_t base = 0;  // dword at 0x3A of a "C5" block, added to the text offsets

    // The switches (a length word and the text) and the version text (ended
    // by a NUL) at `at`; the block addresses them as its layout does: a "C5"
    // block by base + at, older ones by the far address 0000:at.
    config_block& switches(std::uint32_t at, const std::string& text);
    config_block& version(std::uint32_t at, const std::string& text);
    // Raw fields, written last over everything else.
    config_block& word(std::size_t offset, std::uint16_t value);
    config_block& dword(std::size_t offset, std::uint32_t value);
    config_block& far_address(std::size_t offset, std::uint16_t segment, std::uint16_t offset_word);
    config_block& raw_bytes(std::size_t offset, bytes raw);

    // The 514 bytes, followed by any text placed behind them.
    bytes encode() const;

private:
    struct placed_text {
        std::uint32_t at;
        bytes stored;
    };
    std::optional<placed_text> switches_;
    std::optional<placed_text> version_;
    std::vector<std::pair<std::size_t, bytes>> raw_;
};

config_block block_in_layout(std::uint16_t layout);

// A segment whose data starts with the block: the block of an NE image.
segment config_segment(const config_block& block);

// The DOS stub: the 64-byte header, then the load module from e_cparhdr × 16
// (or right after the header when that is earlier), which starts with the
// block when there is one.
struct dos_stub {
    std::uint16_t signature = 0x5A4D;  // "MZ"; "MP" and "MQ" are walked alike
    std::uint16_t e_cparhdr = 4;
    std::uint16_t e_lfarlc = 0x40;
    place new_header;  // e_lfanew; default: the first NE part of the file
    std::optional<config_block> block;
    bytes load_module;  // after the block
    // Default: the stub's own length as the DOS image size.
    std::optional<std::uint16_t> e_cp;
    std::optional<std::uint16_t> e_cblp;
};

// A symbol block: the 14-byte header and the symbols; the walk goes on at
// the block's start plus the three sizes.
struct sym1_block {
    bytes symbols;
    std::optional<std::uint16_t> header_size;   // word 0x04, default 14
    std::optional<std::uint32_t> symbols_size;  // dword 0x06, default the symbols' length
    std::optional<std::uint32_t> further_size;  // dword 0x0A, default 0
};

struct fsym_block {
    bytes body;  // after "FSYM"
};

// An extender image without a block: 128-byte header, then the body.
struct p2_image {
    bytes body;
    place next;  // distance at 0x06; default: the end of this image
    // The appended region, another part, by the distance at 0x2E and the
    // length at 0x32 (default the part's length); none by default.
    place appended;
    std::optional<std::uint32_t> appended_length;
};

// A one-segment extender image: 128-byte header, the block, the body.
struct p3_image {
    std::uint16_t segments = 1;  // word 0x02
    bool packed = false;         // bit 0 of the byte at 0x72
    std::optional<config_block> block;
    bytes body;
    place next;                              // distance at 0x06; default: the end of this image
    std::optional<std::uint32_t> block_distance;  // dword 0x26; default: 128, the block
};

struct dll_entry {
    std::string name;  // up to 8 characters
    place image;       // dword 0x08
};

// The directory of bound DLLs: "DLLD" header, then the entries.
struct dll_directory {
    std::vector<dll_entry> entries;
    std::optional<std::uint16_t> header_size;  // word 0x04, default 16
    std::optional<std::uint16_t> entry_count;  // word 0x06, default the entries' number
};

// Where the parts of a built file are.
struct bound_file {
    bytes file;
    std::map<std::string, std::uint32_t> positions;        // of each labelled part
    std::map<std::string, std::uint32_t> block_positions;  // of each labelled part's block

    std::uint32_t position(const std::string& label) const;
    std::uint32_t block_position(const std::string& label) const;
};

class extender_builder {
public:
    // Parts in file order. A label names the part for places and for the
    // positions of the built file; an empty label leaves it unnamed.
    extender_builder& stub(dos_stub s, std::string label = "stub");
    extender_builder& sym1(sym1_block b, std::string label = "");
    extender_builder& fsym(fsym_block b, std::string label = "");
    extender_builder& p2(p2_image image, std::string label = "");
    extender_builder& p3(p3_image image, std::string label = "");
    extender_builder& directory(dll_directory d, std::string label = "");
    // An NE image, placed at a multiple of its sector unit; its segment
    // sectors and non-resident table offset are moved to its place in the
    // file. The block position of its part is its first segment's data.
    extender_builder& ne(const ne_builder& image, std::string label);
    extender_builder& raw(bytes raw, std::string label = "");

    // Overwrites bytes of the finished file (growing it when needed).
    extender_builder& patch_bytes(std::uint32_t offset, bytes raw);
    // Ends the finished file after `length` bytes.
    extender_builder& cut_at(std::uint32_t length);

    bound_file build() const;

private:
    struct ne_part {
        ne_image image;
    };
    using description =
        std::variant<dos_stub, sym1_block, fsym_block, p2_image, p3_image, dll_directory, ne_part, bytes>;
    struct part {
        description what;
        std::string label;
    };

    std::vector<part> parts_;
    std::vector<std::pair<std::uint32_t, bytes>> patches_;
    std::optional<std::uint32_t> cut_at_;
};

}  // namespace nebuild
