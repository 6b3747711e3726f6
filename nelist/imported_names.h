// The imported names table, read as one fixed block: the NE header gives its
// position but not its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "neformat/image.h"

namespace nelist {

class listing;

inline constexpr std::uint16_t IMPORTED_NAMES_SIZE = ne::IMPORTED_NAMES_WINDOW;

// Turns the length-prefixed names of `names` into NUL-terminated ones in
// place: each length byte becomes the terminator of the name before it.
void terminate_names(std::span<std::uint8_t> names);

// The name at `offset` of the imported names table; empty for an offset
// outside the block.
std::string_view imported_name(const listing& run, std::uint16_t offset);

// The name of module `index` (from 1), upper-cased in place in the block; empty
// for an index that names no module reference.
std::string_view module_ref_name(listing& run, std::uint16_t index);

// Every module's name, upper-cased in place once: the "begin modref" section
// lists them and the relocation lines name them again.
const std::vector<std::string_view>& module_names(listing& run);

}  // namespace nelist
