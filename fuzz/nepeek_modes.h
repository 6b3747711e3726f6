// The report mode of a nepeek fuzz input, chosen by its first byte as for
// nelist's target, so that one target reaches every mode and each seed
// carries the mode it was made for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nepeek_fuzz {

struct report_mode {
    std::string_view name;  // for seed file names and FUZZ_MODE
    std::vector<std::string> options;
};

// The modes, in the order of their mode bytes (the low four bits of the
// first byte, modulo the number of modes).
const std::vector<report_mode>& report_modes();

// Bit 0x20 of the mode byte adds -lfanew, so that a DOS header whose
// e_lfarlc is below 0x40 still leads to the new header at e_lfanew.
inline constexpr std::uint8_t LFANEW_BIT = 0x20;

// The index of the mode with this name.
std::optional<std::size_t> find_mode(std::string_view name);

// The first byte of an input for mode `index`, with or without -lfanew.
std::uint8_t mode_byte(std::size_t index, bool lfanew);

// The name the reported image is stored under.
inline constexpr std::string_view FUZZ_FILE_NAME = "f.exe";

// nepeek's arguments, command name first, for a mode byte. `pinned`
// replaces the mode that the byte chooses (the -lfanew bit still counts).
std::vector<std::string> arguments_for(std::uint8_t byte, std::optional<std::size_t> pinned = {});

}  // namespace nepeek_fuzz
