/*
 * Turns error numbers into short texts, from a fixed table for DOS codes and from the host for
 * errno. Null means that there is no text to show.
 */
#include "cmdline/error_text.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace cmdline {

namespace {

constexpr std::array<const char*, ERROR_TEXT_COUNT> error_texts = {
    nullptr,                // 0
    "Invalid function",     // 1
    "File not found",       // 2
    "Path not found",       // 3
    "Too many files open",  // 4
    "Access denied",        // 5
    "Invalid handle",       // 6
    nullptr, nullptr, nullptr, nullptr, nullptr,  // 7-11
    "Invalid access",       // 12
    nullptr, nullptr,       // 13-14
    "Invalid drive",        // 15
    "Current directory",    // 16
    "Not same device",      // 17
    "No more files",        // 18
    nullptr, nullptr,       // 19-20
    "Write failed",         // 21
    "EOF encountered",      // 22
    nullptr, nullptr,       // 23-24
};

}  // namespace

const char* dos_error_text(int code) {
    // The upper bound is exclusive: 24 is the last valid index, and its entry is null like the
    // other gaps.
    if (code < 0 || code >= ERROR_TEXT_COUNT) return nullptr;
    return error_texts[static_cast<std::size_t>(code)];
}

const char* error_text() {
    // Copied once so that the tests and the lookup below all see the same number.
    const int number = errno;
    if (number == 0) return nullptr;
    if (number == ENOENT) return dos_error_text(DOS_FILE_NOT_FOUND);
    return std::strerror(number);
}

}  // namespace cmdline
