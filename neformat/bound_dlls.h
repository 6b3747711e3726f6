// The directory of DLLs bound into an extender-bound program: found from the
// DOS header over a SYM1 block to the extender's P2 image, whose end (or
// appended region) it follows.
#pragma once

#include <cstdint>
#include <vector>

#include "neformat/image.h"
#include "neformat/records.h"

namespace ne {

struct bound_dll_directory {
    // absent: the chain to a directory breaks, or no valid directory header
    // is there. cut_short or read_failed: the file ends, or a read fails,
    // inside the DOS header or the entries.
    table_state state = table_state::absent;
    std::vector<dll_directory_entry> entries;
    std::uint32_t entries_size = 0;  // bytes of the entries in the file
    std::uint64_t cut_at = 0;
    int error = 0;
};

// Directories of 64 KB or more count as none.
bound_dll_directory read_bound_dll_directory(image& exe);

}  // namespace ne
