// Names in the NE tables are length-prefixed, but the listing reads each one
// as a C string would: it ends at its first NUL byte, if any.
#pragma once

#include <string_view>

#include "neformat/byte_view.h"

namespace nelist {

inline std::string_view up_to_nul(ne::byte_view bytes) {
    std::string_view chars = bytes.chars();
    return chars.substr(0, chars.find('\0'));
}

// What the listing prints for a name that is not there at all.
inline constexpr std::string_view MISSING_NAME = "(null)";

}  // namespace nelist
