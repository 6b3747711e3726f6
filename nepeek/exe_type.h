// Which kind of executable the open file is, and where its new header is.
#pragma once

#include <cstdint>

#include "nepeek/report.h"

namespace nepeek {

// The signature word found, or 0 for none; sets image.image_base to where
// the new header was found (0 for none).
std::uint16_t detect_exe_type(report& run);

}  // namespace nepeek
