// The texts of CodeView public symbols as the tools write them: the name of
// a type index, and the test that leaves out public names made of white
// space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ne {

// "(TYP ABS)" for type 1, the name of a primitive type ("(SHORT)",
// "(CHAR FAR *)"), "(TYP %04Xh)" for any other index with bit 0x80 set, and
// the empty text for every other index.
std::string cv_type_name(std::uint16_t type_index);

// True for an empty name, a name of white space only, and white space
// followed by a digit: names a compiler made up rather than a programmer.
bool is_blank_cv_symbol(std::string_view name);

}  // namespace ne
