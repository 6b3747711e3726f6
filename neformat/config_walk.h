// The walk of one read_config_block: from an image's position along the
// chain of images to the next one that holds a usable block.
#pragma once

#include <cstdint>

#include "common/comcfig.h"
#include "common/session.h"

namespace common {

// The walk's form of an interface position: NO_POSITION becomes UNSEEKABLE.
std::uint64_t walk_position(std::uint32_t position);

// Steps over images without a block, converts the block found into the
// current layout and gives its position and the next image's. Within one
// walk, an extender image, symbol block, DLL directory or DOS header met a
// second time is a loop: CFG_UNUSABLE, without a message.
int walk_to_next_block(session& run, reader_state& state, int verbosity, std::uint64_t position,
                       ne::cfg_block& block, std::uint32_t& block_position, std::uint32_t& next_position);

}  // namespace common
