// The configuration-block reader's messages: each written to standard error
// in its fixed pieces, with the tool name first, when the verbosity reaches
// its level.
#pragma once

#include <cstdint>

#include "common/comcfig.h"
#include "common/session.h"

namespace common {

enum class config_message {
    signature_unreadable,
    image_header_short,
    multi_segment_image,
    packed_image,
    segment_table_unreadable,
    sym1_header_short,
    fsym_image,
    dll_directory_header_short,
    unknown_image_signature,
    block_unreadable,
    obsolete_block,
    block_signature_invalid,
    product_code_unknown,
    dll_directory_corrupt,
};

// Writes the message when `verbosity` reaches its level. `word` is the value
// the unknown-signature, block-signature and product messages show.
void write_config_message(session& run, const reader_state& state, int verbosity,
                          config_message message, std::uint16_t word = 0);

}  // namespace common
