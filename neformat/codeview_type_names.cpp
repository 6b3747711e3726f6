/*
 * Formats what describe_cv_type reports about a type index into display text, and tests whether a
 * symbol name counts as blank. The index encoding itself is not looked at here.
 */
#include "neformat/codeview_type_names.h"

#include <array>

#include "neformat/codeview_types.h"

namespace ne {

namespace {

// Indexed by the value of cv_type_mode, so the entries must keep that enum's order.
constexpr std::array<std::string_view, 3> MODE_SUFFIXES = {"", " NEAR *", " FAR *"};

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string cv_type_name(std::uint16_t type_index) {
    const cv_type type = describe_cv_type(type_index);
    switch (type.kind) {
    case cv_type_kind::absolute:
        return "(TYP ABS)";
    case cv_type_kind::primitive: {
        std::string name = "(";
        name.append(type.base_name).append(MODE_SUFFIXES[static_cast<std::size_t>(type.mode)]).push_back(')');
        return name;
    }
    case cv_type_kind::unknown_primitive: {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        std::string name = "(TYP 0000h)";
        // Overwrites the four zeros at positions 5 to 8, highest digit first: 0x00E0 becomes "(TYP
        // 00E0h)".
        for (std::size_t i = 0; i < 4; ++i) name[5 + i] = DIGITS[(type_index >> (12 - 4 * i)) & 0xF];
        return name;
    }
    case cv_type_kind::other:
        break;
    }
    return "";
}

bool is_blank_cv_symbol(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && is_white_space(name[i])) ++i;
    if (i == name.size()) return true;
    // Without leading white space a digit does not count: " 1x" is blank, "1x" is not.
    return i > 0 && name[i] >= '0' && name[i] <= '9';
}

}  // namespace ne
