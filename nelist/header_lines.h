// The file-type answer of -MAGIC, the type check, and the header lines.
#pragma once

#include <cstdint>
#include <string_view>

namespace nelist {

class listing;

// The one-line answer of -MAGIC for a new-header signature word.
std::string_view signature_text(std::uint16_t signature);

// Refuses every file but an NE file with segments, each kind with its status.
void check_file_type(listing& run);

// The sector size: 1 shifted left by the low byte of ne_align in 16 bits,
// then sign-extended.
std::int32_t compute_align_unit(std::uint16_t ne_align);

void print_target_line(listing& run);
void print_header_lines(listing& run);

}  // namespace nelist
