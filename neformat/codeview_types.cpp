/*
 * Splits a type index into its kind, base name and pointer mode by arithmetic, with a name table
 * deciding which base types exist.
 */
#include "neformat/codeview_types.h"

#include <array>
#include <cstddef>

namespace ne {

namespace {

constexpr std::uint16_t ABSOLUTE_TYPE = 1;
constexpr std::uint16_t PRIMITIVE_BIT = 0x80;

constexpr std::size_t BASE_TYPES = 0x20;
constexpr std::size_t MODES = 3;
// Empty entries, among them the eight after "STRING" that are left out here, mark base types
// without a name.
constexpr std::array<std::string_view, BASE_TYPES> BASE_TYPE_NAMES = {
    "CHAR", "SHORT", "LONG", {}, "UCHAR", "USHORT", "ULONG", {},
    "FLOAT", "DOUBLE", {}, {}, {}, {}, {}, {},
    "BOOL", "BOOL16", "BOOL32", {}, "ASCII", "ASCII16", "ASCII32", "STRING",
};

}  // namespace

cv_type describe_cv_type(std::uint16_t type_index) {
    if (!(type_index & PRIMITIVE_BIT)) {
        return {type_index == ABSOLUTE_TYPE ? cv_type_kind::absolute : cv_type_kind::other, {}, {}};
    }
    // 0xA1 leaves 0x21: base 1, mode 1, a near pointer to SHORT. Higher bits stay in, so 0x0181
    // leaves 0x101 and fails the range check.
    const std::size_t primitive = type_index - PRIMITIVE_BIT;
    if (primitive < BASE_TYPES * MODES) {
        const std::string_view base = BASE_TYPE_NAMES[primitive % BASE_TYPES];
        if (!base.empty()) {
            return {cv_type_kind::primitive, base, static_cast<cv_type_mode>(primitive / BASE_TYPES)};
        }
    }
    return {cv_type_kind::unknown_primitive, {}, {}};
}

}  // namespace ne
