// What the type index of a CodeView public symbol says. A primitive type
// index is 0x80 + 0x20 x mode + base type: mode 0 is the value itself, 1 a
// near pointer to it and 2 a far pointer.
#pragma once

#include <cstdint>
#include <string_view>

namespace ne {

// The kinds of type index.
enum class cv_type_kind {
    absolute,           // index 1: an absolute symbol
    primitive,          // bit 0x80 set, a base type and mode of the primitive encoding
    unknown_primitive,  // bit 0x80 set, but no base type or mode that has a name
    other,              // bit 0x80 clear, and not 1
};

// A primitive type itself, or a pointer to it.
enum class cv_type_mode { direct, near_pointer, far_pointer };

// A type index described.
struct cv_type {
    cv_type_kind kind = cv_type_kind::other;
    std::string_view base_name;  // "CHAR", "SHORT", ..., for primitive
    cv_type_mode mode = cv_type_mode::direct;
};

// What `type_index` names.
cv_type describe_cv_type(std::uint16_t type_index);

}  // namespace ne
