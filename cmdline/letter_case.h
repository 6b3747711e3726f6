// Letter case as the tools see it: only 'A'-'Z' and 'a'-'z' are letters,
// whatever the bytes above 0x7F mean in any character set.
#pragma once

namespace cmdline {

constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr char to_lower_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char to_upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace cmdline
