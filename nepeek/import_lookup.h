// The name of an import by ordinal: the user's -IMPORT names first, then the
// built-in tables of the system modules.
#pragma once

#include <cstdint>
#include <string_view>

#include "nepeek/report.h"

namespace nepeek {

// The name of ordinal `ordinal` of `module` (as the module reference spells
// it), or null when none is known. The text lives to the end of the run.
const char* lookup_import_name(report& run, std::string_view module, std::uint16_t ordinal);

}  // namespace nepeek
