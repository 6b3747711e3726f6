// The export names of 23 OS/2 and Windows system modules by ordinal, built in
// so that an import by ordinal can be shown by name without the DLLs at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ne {

// One system module's built-in names.
struct builtin_module {
    // Upper case, as executables write it in their module references.
    const char* module_name;
    // Slot k holds the name exported at ordinal k + 1, null where none is.
    const char* const* names;
    // The highest ordinal that has a name.
    std::uint16_t slot_count;
};

// The number of system modules with built-in names.
inline constexpr std::size_t BUILTIN_MODULE_COUNT = 23;

// The modules in lookup order, then an entry whose module_name is null.
extern const builtin_module builtin_modules[BUILTIN_MODULE_COUNT + 1];

// The built-in name of `ordinal` of `module`, or null. The first module whose
// name equals `module` exactly, letter case included, and whose slots reach
// `ordinal` answers with its slot, which may itself be null; ordinal 0 never
// answers.
const char* builtin_import_name(std::string_view module, std::uint16_t ordinal);

}  // namespace ne
