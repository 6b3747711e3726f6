// The listing mode of a fuzz input, chosen by its first byte, so that one
// target reaches every mode and each seed carries the mode it was made for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nelist_fuzz {

struct fuzz_mode {
    std::string_view name;     // for seed file names and FUZZ_MODE
    std::vector<std::string> options;
};

// The modes, in the order of their mode bytes (the low four bits of the
// first byte, modulo the number of modes).
const std::vector<fuzz_mode>& fuzz_modes();

// Bit 0x10 of the mode byte adds -ASSUME, so that the bytes are also listed
// as a bare NE header without the DOS header and type checks.
inline constexpr std::uint8_t ASSUME_BIT = 0x10;
// Bit 0x20 adds -LFANEW, so that a DOS header whose e_lfarlc is below 0x40
// still leads to the new header at e_lfanew.
inline constexpr std::uint8_t LFANEW_BIT = 0x20;

// The index of the mode with this name.
std::optional<std::size_t> find_mode(std::string_view name);

// The first byte of an input for mode `index`, with or without -ASSUME.
std::uint8_t mode_byte(std::size_t index, bool assume);

// The name the listed image is stored under.
inline constexpr std::string_view FUZZ_FILE_NAME = "f.exe";

// nelist's arguments, command name first, for a mode byte. `pinned` replaces
// the mode that the byte chooses (the -ASSUME and -LFANEW bits still count).
std::vector<std::string> arguments_for(std::uint8_t byte, std::optional<std::size_t> pinned = {});

}  // namespace nelist_fuzz
