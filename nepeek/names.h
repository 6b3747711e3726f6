// Reading the names that the report prints from the tables in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "neformat/byte_view.h"
#include "neformat/name_table.h"

namespace nepeek {

// A name as a C string holds it: up to its first NUL byte, if any.
inline std::string_view up_to_nul(ne::byte_view bytes) {
    std::string_view chars = bytes.chars();
    return chars.substr(0, chars.find('\0'));
}

// The length-prefixed name at `offset` of the imported names table: empty
// when the offset lies outside it, cut at the table's end when the name runs
// past it.
std::string_view imported_name_at(ne::byte_view import_names, std::uint16_t offset);

// Calls `visit` for each entry of a resident or non-resident name table after
// its first (the module name or the description), up to the zero length
// byte; a table whose bytes end first ends after its last whole entry.
void for_each_export(ne::byte_view table,
                     const std::function<void(const ne::name_table_entry&)>& visit);

}  // namespace nepeek
