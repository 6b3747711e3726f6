// The configuration-block reader's messages: each one whole text, with the
// tool name first and its line end last, made when the verbosity reaches its
// level and handed to the caller, who writes it to standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ne {

// The messages of the reader's calls, in the order they were made.
using config_messages = std::vector<std::string>;

// Each message the reader makes; add_config_message writes its text.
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

// What a message names besides its own word: the tool, the file and the
// configurable image being read.
struct message_subject {
    std::string_view tool_name;
    std::string_view file_name;
    int image_number = 0;
};

// Adds the message to `messages` when `verbosity` reaches its level. `word`
// is the value the unknown-signature, block-signature and product messages
// show; `error_number` is the system error that ends the messages of failed
// reads (0 when the file ended, or when nothing failed).
void add_config_message(config_messages& messages, int verbosity, config_message message,
                        const message_subject& subject, int error_number, std::uint16_t word = 0);

// The end of a message: the standard library's text for `error_number` and a
// line end, or a line end alone when the number is 0.
std::string system_error_ending(int error_number);

}  // namespace ne
