// The records inside CodeView subsections: modules of either layout and
// public symbols, decoded from a subsection's bytes already read. Names are
// views into those bytes: the length byte's count of bytes, cut at the first
// NUL and at the end of the bytes, so that a length that runs past its record
// reads no further.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "neformat/byte_view.h"

namespace ne {

// The name of `length` bytes at `at`, cut at the first NUL and at the end of
// `bytes`.
inline std::string_view cv_record_name(byte_view bytes, std::size_t at, std::uint8_t length) {
    const std::string_view name = bytes.tail(at).chars().substr(0, length);
    return name.substr(0, name.find('\0'));
}

// A module of the older layout (subsection 0x101): the code segment it fills.
// Bytes 6 to 11 are not read; the name's length byte is byte 12.
struct cv_older_module {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t size = 0;
    std::string_view name;
};

// The module of an older module subsection; none when its fields are cut short.
std::optional<cv_older_module> decode_cv_older_module(byte_view subsection);

// Where a module's code lies in one segment.
struct cv_code_range {
    static constexpr std::size_t SIZE = 12;

    std::uint16_t segment = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// A module of the NB07 layout (subsection 0x120): a segment count at byte 4,
// a code range for each segment from byte 8, then the name record (a length
// byte and the name).
struct cv_module {
    byte_view subsection;
    std::uint16_t segment_count = 0;
    std::string_view name;

    // Range `index` (from 0); none past the count or the subsection's bytes.
    std::optional<cv_code_range> code_range(std::size_t index) const;
};

// Where the name record lies from the start of the subsection: after the
// ranges the count gives, whatever size the directory gives the subsection,
// since files whose sizes stop before the name rely on it. None when the
// subsection does not hold the count and the first range.
std::optional<std::uint64_t> cv_module_name_offset(byte_view subsection);

// A module with the name record read from the file at cv_module_name_offset();
// none when that offset is none. An empty `name_record` gives an empty name.
std::optional<cv_module> decode_cv_module(byte_view subsection, byte_view name_record);

// The largest name record: a length byte and 255 bytes of name.
inline constexpr std::size_t CV_NAME_RECORD_SIZE = 256;

// A public symbol.
struct cv_public {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t type_index = 0;
    std::string_view name;
};

// The two layouts of public symbol records.
enum class cv_public_layout {
    // Subsections 0x102, 0x122 and 0x123: offset, segment, type index, the
    // name's length byte at byte 6, and the name.
    publics,
    // The records after the header of subsection 0x12A: 4 bytes not read,
    // then offset, segment, type index, the length byte at byte 10 and the
    // name, each record padded to a multiple of 4 bytes.
    global_publics,
};

// The public symbols of a subsection, one record after the other, to the end
// of its bytes or to the first record cut short in its fixed fields. Walked
// inline: a subsection holds thousands of them.
class cv_public_walk {
public:
    // Over records that outlive the walk.
    cv_public_walk(byte_view records, cv_public_layout layout)
        : records_(records),
          fields_(layout == cv_public_layout::global_publics ? GLOBAL_FIELDS : 0),
          name_(layout == cv_public_layout::global_publics ? GLOBAL_NAME : PUBLIC_NAME),
          padding_mask_(layout == cv_public_layout::global_publics ? GLOBAL_ALIGNMENT - 1 : 0) {}

    // The next symbol; none at the end of the records.
    std::optional<cv_public> next() {
        // Every fixed field lies before the length byte.
        const std::optional<byte_view> fixed = records_.slice(at_, name_ + 1);
        if (!fixed) {  // the end, or a record cut short
            at_ = records_.size();
            return std::nullopt;
        }
        const std::uint8_t name_length = *fixed->u8(name_);
        const cv_public symbol{*fixed->u16(fields_ + 2), *fixed->u16(fields_), *fixed->u16(fields_ + 4),
                               cv_record_name(records_, at_ + name_ + 1, name_length)};
        at_ += (name_ + 1 + name_length + padding_mask_) & ~padding_mask_;
        return symbol;
    }

private:
    static constexpr std::size_t PUBLIC_NAME = 6;
    static constexpr std::size_t GLOBAL_FIELDS = 4;
    static constexpr std::size_t GLOBAL_NAME = 10;
    static constexpr std::size_t GLOBAL_ALIGNMENT = 4;

    byte_view records_;
    std::size_t fields_;        // where the offset word lies in a record
    std::size_t name_;          // where the name's length byte lies
    std::size_t padding_mask_;  // alignment - 1 of a record's size
    std::size_t at_ = 0;
};

}  // namespace ne
