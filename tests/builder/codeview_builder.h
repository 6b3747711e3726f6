// Writes CodeView debug information from a readable description, to be put at
// the end of an NE image with ne_builder::trailing(). The base header comes
// first, then the subsections, then the directory (or, for "NB07", the chain
// of directories), then the trailer that points back to the base. Every
// offset, count, size and length is computed from the description, and each
// can be set to a wrong value on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nebuild {

// Subsection types.
inline constexpr std::uint16_t CV_OLDER_MODULE = 0x101;
inline constexpr std::uint16_t CV_PUBLICS = 0x102;
inline constexpr std::uint16_t CV_MODULE = 0x120;
inline constexpr std::uint16_t CV_PUBLICS_122 = 0x122;
inline constexpr std::uint16_t CV_PUBLICS_123 = 0x123;
inline constexpr std::uint16_t CV_GLOBAL_PUBLICS = 0x12A;
inline constexpr std::uint16_t CV_PCODE = 0x12C;

// A subsection's bytes and what its directory entry says of them.
struct cv_subsection {
    std::uint16_t type = 0;
    bytes data;
    std::uint16_t module_index = 0;      // stored in the entry, never listed
    std::optional<std::uint32_t> offset; // the entry's offset from the base
    std::optional<std::uint32_t> size;   // the entry's size (cut to 16 bits in the older layout)

    cv_subsection& with_offset(std::uint32_t value);
    cv_subsection& with_size(std::uint32_t value);
};

// A public symbol of a publics or global publics subsection.
struct cv_public {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t type = 0;
    std::string name;
    std::optional<std::uint8_t> name_length;  // the length byte, when it is to lie
};

// A module of the older layout: the one code segment it fills.
struct cv_older_module {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t size = 0;
    std::string name;
    std::optional<std::uint8_t> name_length;
};

// A module of the NB07 layout: its code in each segment, then its name.
struct cv_code_range {
    std::uint16_t segment = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};
struct cv_module {
    std::vector<cv_code_range> segments;
    std::string name;
    std::optional<std::uint16_t> segment_count;
    std::optional<std::uint8_t> name_length;
};

struct cv_global_publics {
    std::vector<cv_public> publics;
    std::optional<std::uint32_t> symbols_size;  // the header's size of the records
};

cv_subsection older_module_subsection(const cv_older_module& m);
cv_subsection module_subsection(const cv_module& m);
// Records of `type` 0x102, 0x122 or 0x123.
cv_subsection publics_subsection(const std::vector<cv_public>& publics,
                                 std::uint16_t type = CV_PUBLICS);
// Records padded to multiples of 4 bytes after a 16-byte header.
cv_subsection global_publics_subsection(const cv_global_publics& g);
cv_subsection pcode_subsection();

// One NB07 directory: the subsections it lists, by their index in the order
// they were added, and the directory it chains to.
struct cv_directory {
    std::vector<std::size_t> subsections;
    std::optional<std::size_t> next;  // by index; default: the following directory, if any

    // What the header says, when it is to lie.
    std::optional<std::uint16_t> header_size;
    std::optional<std::uint16_t> entry_size;
    std::optional<std::uint32_t> entry_count;
    std::optional<std::uint32_t> next_offset;  // from the base, instead of `next`

    std::size_t header_padding = 0;  // bytes after the 16 of the header, before the entries
    std::size_t entry_padding = 0;   // bytes after the 12 of each entry

    cv_directory& with_next(std::size_t index);
    cv_directory& with_padding(std::size_t header_bytes, std::size_t entry_bytes);
    cv_directory& with_header_size(std::uint16_t value);
    cv_directory& with_entry_size(std::uint16_t value);
    cv_directory& with_entry_count(std::uint32_t value);
    cv_directory& with_next_offset(std::uint32_t value);
};

// A directory that lists these subsections and says the truth about them.
cv_directory directory_of(std::vector<std::size_t> subsections);

// Where build_image() put things, in bytes from the base.
struct cv_image {
    bytes data;                    // everything to append, from before_base() to the trailer
    std::uint32_t base = 0;        // where the base header lies in `data`
    std::vector<std::uint32_t> subsection_offsets;
    std::vector<std::uint32_t> directory_offsets;
    std::uint32_t trailer_offset = 0;
};

class codeview_builder {
public:
    // "NB07" lays out NB07 directories; any other signature the older layout.
    explicit codeview_builder(std::string signature);

    codeview_builder& subsection(cv_subsection s);
    // NB07 directories in chain order; without any, one lists every subsection.
    codeview_builder& directory(cv_directory d);
    // Puts the directories between the base header and the subsections, so
    // that the last subsection is followed only by the trailer.
    codeview_builder& directory_first();

    // Damage.
    codeview_builder& before_base(bytes raw);                // bytes that precede the base
    codeview_builder& trailer_signature(std::string text);  // default: the base's signature
    codeview_builder& trailer_distance(std::uint32_t value); // from the end back to the base
    codeview_builder& directory_offset(std::uint32_t value); // in the base header
    codeview_builder& entry_count(std::uint16_t value);      // older layout

    cv_image build_image() const;
    bytes build() const { return build_image().data; }

private:
    bool is_nb07() const { return signature_ == "NB07"; }
    bytes older_directory(const cv_image& image) const;
    bytes nb07_directory(const cv_image& image, const std::vector<cv_directory>& chain,
                         std::size_t index) const;

    std::string signature_;
    std::vector<cv_subsection> subsections_;
    std::vector<cv_directory> directories_;
    bool directory_first_ = false;
    bytes before_base_;
    std::optional<std::string> trailer_signature_;
    std::optional<std::uint32_t> trailer_distance_;
    std::optional<std::uint32_t> directory_offset_;
    std::optional<std::uint16_t> entry_count_;
};

}  // namespace nebuild
