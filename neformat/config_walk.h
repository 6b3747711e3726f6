// The walk of one read_config_block: from an image's position along the
// chain of images to the next one that holds a usable block.
#pragma once

#include <cstdint>

#include "neformat/config_block.h"
#include "neformat/config_messages.h"
#include "neformat/config_reader.h"

namespace ne {

// The walk's form of an interface position: NO_POSITION becomes UNSEEKABLE.
std::uint64_t walk_position(std::uint32_t position);

// Steps over images without a block, converts the block found into the
// current layout and gives its position and the next image's. Within one
// walk, an extender image, symbol block, DLL directory or DOS header met a
// second time is a loop: CFG_UNUSABLE, without a message.
int walk_to_next_block(config_reader_state& state, int verbosity, std::uint64_t position, cfg_block& block,
                       std::uint32_t& block_position, std::uint32_t& next_position, config_messages& messages);

// Adds a message about the image being read, ended by the error number of
// the file's last seek or read where the message has one.
void add_reader_message(config_messages& messages, const config_reader_state& state, int verbosity,
                        config_message message, std::uint16_t word = 0);

}  // namespace ne
