// Writes resource tables for the fixture builder from a readable
// description: the Windows form with named and integer types and ids, the
// OS/2 form with the segments that hold its resources, version resources,
// and the resources of a font. Damaged tables are the same description with
// one part of the finished table overwritten or cut.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "neformat/resource_table.h"
#include "tests/builder/ne_builder.h"

namespace nebuild {

// A type or an id: an integer (the Windows form adds bit 15) or a stored name.
struct resource_key {
    resource_key(int integer) : number(static_cast<std::uint16_t>(integer)) {}
    resource_key(const char* stored_name) : name(stored_name) {}
    resource_key(std::string stored_name) : name(std::move(stored_name)) {}

    std::optional<std::uint16_t> number;
    std::string name;

    bool operator==(const resource_key&) const = default;
};

struct resource {
    resource(resource_key resource_type, resource_key resource_id, bytes resource_data,
             std::uint16_t resource_flags = ne::RESOURCE_MOVEABLE | ne::RESOURCE_PURE)
        : type(std::move(resource_type)), id(std::move(resource_id)), data(std::move(resource_data)),
          flags(resource_flags) {}

    resource_key type;
    resource_key id;
    bytes data;
    std::uint16_t flags;
    // Units of 1 << shift left empty before the data, after the previous
    // resource's data.
    std::uint16_t gap_units = 0;
    // Overrides of what the layout computes, in units.
    std::optional<std::uint16_t> stored_offset;
    std::optional<std::uint16_t> stored_length;
};

// The Windows form. Type records come in the order in which their first
// resource was added, each followed by its resources in the order added; the
// names follow the zero type word, each once, then the zero length byte that
// ends them. The data lie after the segments, each resource at a multiple of
// the unit.
class windows_resources {
public:
    explicit windows_resources(std::uint16_t shift = 4) : shift_(shift) {}

    windows_resources& add(resource r);
    // Overwrites bytes of the finished table.
    windows_resources& patch_table(std::size_t offset, bytes raw);
    // Keeps only the first `size` bytes of the finished table, so that the
    // resident names follow them.
    windows_resources& cut_table(std::size_t size);

    // Where the 12-byte record of resource `index` (in the order added), and
    // the type record that leads its group, lie in the table.
    std::size_t record_offset(std::size_t index) const;
    std::size_t type_record_offset(std::size_t index) const;

    // Hands the table to the builder.
    void add_to(ne_builder& builder) const;
    resource_layout operator()(std::uint32_t data_offset) const;

private:
    // Resource indexes grouped by type, in table order.
    std::vector<std::vector<std::size_t>> groups() const;

    std::uint16_t shift_;
    std::vector<resource> resources_;
    std::vector<std::pair<std::size_t, bytes>> patches_;
    std::optional<std::size_t> cut_;
};

// The OS/2 form: ne_cres pairs of type and name words, each resource held by
// a segment of its own after the builder's other segments.
class os2_resources {
public:
    os2_resources& add(std::uint16_t type, std::uint16_t name, bytes data,
                       std::uint16_t segment_flags = ne::RESOURCE_MOVEABLE | ne::NS_DISCARDABLE);
    // Adds the segments (after those already added) and the table.
    void add_to(ne_builder& builder) const;

private:
    struct entry {
        std::uint16_t type;
        std::uint16_t name;
        bytes data;
        std::uint16_t flags;
    };
    std::vector<entry> entries_;
};

// One block of a version resource; the lengths are computed unless given.
struct version_block_description {
    std::string key;
    bytes value;
    std::vector<version_block_description> children;
    std::optional<std::uint16_t> total_length;
    std::optional<std::uint16_t> value_length;
    bool key_without_nul = false;  // the key runs to the block's end
};

// A string block: the text with its NUL, the value length counting it.
version_block_description version_string(const std::string& key, const std::string& text);

// A block's bytes, padding counted from the block's own start (so blocks
// must begin at a multiple of 4 in the resource, as the root and the padded
// children do).
bytes encode_version_block(const version_block_description& block);

struct version_language_description {
    std::string key;  // 8 hexadecimal digits, language and code page
    std::vector<std::pair<std::string, std::string>> strings;
};

struct version_description {
    std::array<std::uint16_t, 4> file_version{1, 0, 0, 0};
    std::array<std::uint16_t, 4> product_version{1, 0, 0, 0};
    std::vector<version_language_description> languages;
    bool var_file_info_first = false;
    std::uint32_t file_flags_mask = 0x3F;  // every VS_FF_* flag valid
    std::uint32_t file_flags = 0;
    std::uint32_t file_os = 0x00010001;  // DOS with 16-bit Windows
    std::uint32_t file_type = 2;         // a DLL
    std::uint32_t file_subtype = 0;
};

// The block tree of a version resource ("VS_VERSION_INFO" with its 52-byte
// fixed information, "StringFileInfo" and "VarFileInfo"), to be changed
// before encoding, and its bytes.
version_block_description version_tree(const version_description& described);
bytes version_resource(const version_description& described);

// A raster font resource (FNT 2.0 header, one character, face name) and the
// font directory that lists fonts by their FONT ids.
struct font_description {
    std::uint16_t id = 1;
    std::string face = "Sample";
    std::uint16_t points = 10;
    std::uint16_t pixel_height = 13;
};
bytes font_resource(const font_description& font);
bytes font_directory(const std::vector<font_description>& fonts);

// A font file in the shape of a real one: a library without segments whose
// resources are a FONTDIR and one FONT per font.
ne_builder font_file(const std::string& module_name, const std::vector<font_description>& fonts);

}  // namespace nebuild
