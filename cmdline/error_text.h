// Short texts for the error number of a failed file operation, for the
// detail part of a fatal file message.
#pragma once

namespace cmdline {

// The number of codes the DOS error table covers, 0 to ERROR_TEXT_COUNT - 1.
inline constexpr int ERROR_TEXT_COUNT = 25;

// The DOS error code of a file that does not exist.
inline constexpr int DOS_FILE_NOT_FOUND = 2;

// The text for the current errno, or null when it is 0 (the message then
// has no detail). The host's error numbers are not DOS codes, so the text is
// the host's own ("Is a directory", "Permission denied"), except for a file
// that does not exist, which keeps the DOS table's "File not found". errno
// is left as it is.
const char* error_text();

// The DOS error table's text for `code`, or null when the table has none.
const char* dos_error_text(int code);

}  // namespace cmdline
