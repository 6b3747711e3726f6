// The names of the files -extract writes, made from the resource's type
// and name or id alone, so that nothing the file holds can choose a path.
//
//   TYPE-ID.EXT
//
// TYPE is a standard type's word ("icon", "groupicon", "bitmap", "font",
// "rcdata", ...), "type" and the decimal number of another integer type, or
// "t-" and the type's name. ID is the decimal integer id, or "n-" and the
// name. A name keeps its letters and digits and its '-' (a type's name
// excepted, whose '-' would end it), and every other byte, '_' included,
// becomes '_' and two upper-case hexadecimal digits: "../../x" becomes
// "_2E_2E_2F_2E_2E_2Fx". So the parts read back unambiguously, and two
// resources map to one name only when they have the same type and id.
//
// A name longer than NAME_PART_LIMIT characters so written keeps its first
// characters and ends in '~' and the 8 hexadecimal digits of a hash of the
// whole name, keeping every file name far below the system's NAME_MAX.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "neformat/resource_table.h"

namespace nepeek {

inline constexpr std::size_t NAME_PART_LIMIT = 80;

// The bytes of a name as they are written in a file name; '-' is kept
// unless `keep_hyphen` is false.
std::string file_name_part(std::string_view name, bool keep_hyphen);

// TYPE-ID and the extension (".ico", ".bin", ...). Without
// `standard_types` (an OS/2 table, whose type numbers mean other things)
// every integer type is written as "type" and its number.
std::string extracted_file_name(const ne::resource_id& type, const ne::resource_id& id, std::string_view extension,
                                bool standard_types);

}  // namespace nepeek
