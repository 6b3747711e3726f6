// Flags as arrays of words: the names of the NE header's, a segment's and a
// resource's flag bits, with bits no name takes as one hexadecimal word.
#pragma once

#include <cstdint>
#include <span>

#include "neformat/flag_words.h"
#include "nejson/object_writer.h"

namespace nejson {

extern const std::span<const ne::flag_word> MODULE_FLAG_WORDS;        // ne_flags
extern const std::span<const ne::flag_word> OTHER_MODULE_FLAG_WORDS;  // ne_flagsothers
extern const std::span<const ne::flag_word> SEGMENT_FLAG_WORDS;       // ns_flags
extern const std::span<const ne::flag_word> RESOURCE_FLAG_WORDS;      // a Windows resource's flags

// Writes the words of `flags` by `table` as an array of strings.
void write_flag_words(object_writer& w, std::uint32_t flags, std::span<const ne::flag_word> table, int hex_digits);

}  // namespace nejson
