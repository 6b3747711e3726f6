// Short texts for the error number of a failed file operation, for the
// detail part of a fatal file message.
#pragma once

namespace cmdline {

// The number of error numbers the table covers, 0 to ERROR_TEXT_COUNT - 1.
inline constexpr int ERROR_TEXT_COUNT = 25;

// The text for the current errno, or null when the table has none. errno
// is left as it is.
const char* error_text();

}  // namespace cmdline
