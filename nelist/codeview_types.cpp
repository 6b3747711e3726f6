/*
 * Builds the text shown for a CodeView type index and tells blank symbol names from real ones. The
 * two functions are independent, keep no state and can be called in any order.
 */
#include "nelist/codeview_types.h"

#include <array>

namespace nelist {

namespace {

constexpr std::uint16_t ABSOLUTE_TYPE = 1;
constexpr std::uint16_t PRIMITIVE_BIT = 0x80;

// A primitive type index is 0x80 + 0x20 x mode + base type; mode 0 is the
// value itself, 1 a near pointer to it and 2 a far pointer.
constexpr std::size_t BASE_TYPES = 0x20;
constexpr std::size_t MODES = 3;
constexpr std::array<std::string_view, BASE_TYPES> BASE_TYPE_NAMES = {
    "CHAR", "SHORT", "LONG", {}, "UCHAR", "USHORT", "ULONG", {},
    "FLOAT", "DOUBLE", {}, {}, {}, {}, {}, {},
    "BOOL", "BOOL16", "BOOL32", {}, "ASCII", "ASCII16", "ASCII32", "STRING",
};
constexpr std::array<std::string_view, MODES> MODE_SUFFIXES = {"", " NEAR *", " FAR *"};

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string cv_type_name(std::uint16_t type_index) {
    if (!(type_index & PRIMITIVE_BIT)) return type_index == ABSOLUTE_TYPE ? "(TYP ABS)" : "";
    // 0xA4 leaves 0x24: base 4 in mode 1, so "(UCHAR NEAR *)". 0x83 meets an empty table entry and
    // 0x281 lies past the three modes; both fall through to the number form, "(TYP 0083h)" and
    // "(TYP 0281h)".
    std::size_t primitive = type_index - PRIMITIVE_BIT;
    if (primitive < BASE_TYPES * MODES) {
        std::string_view base = BASE_TYPE_NAMES[primitive % BASE_TYPES];
        if (!base.empty()) {
            std::string name = "(";
            name.append(base).append(MODE_SUFFIXES[primitive / BASE_TYPES]).push_back(')');
            return name;
        }
    }
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string name = "(TYP 0000h)";
    // Positions 5 to 8 hold the four zeros, replaced from the highest digit down.
    for (std::size_t i = 0; i < 4; ++i) name[5 + i] = DIGITS[(type_index >> (12 - 4 * i)) & 0xF];
    return name;
}

// An empty name counts as blank. So does white space followed by a digit: " 7" is blank, while "7"
// and " a" are not.
bool is_blank_symbol(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && is_white_space(name[i])) ++i;
    if (i == name.size()) return true;
    return i > 0 && name[i] >= '0' && name[i] <= '9';
}

}  // namespace nelist
