/*
 * Turns an input's first byte into nepeek's arguments, and a mode back into such a byte, through
 * one table whose positions are the mode numbers.
 */
#include "fuzz/nepeek_modes.h"

namespace nepeek_fuzz {

const std::vector<report_mode>& report_modes() {
    // A change in order or count can give existing mode bytes another mode.
    static const std::vector<report_mode> modes = {
        {"report", {}},
        {"impmake", {"-impmake"}},
        {"resources", {"-resources"}},
        {"json", {"-json"}},
        {"extract", {"-extract", "out"}},
    };
    return modes;
}

std::optional<std::size_t> find_mode(std::string_view name) {
    const auto& modes = report_modes();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].name == name) return i;
    }
    return std::nullopt;
}

std::uint8_t mode_byte(std::size_t index, bool lfanew) {
    return static_cast<std::uint8_t>(index | (lfanew ? LFANEW_BIT : 0));
}

std::vector<std::string> arguments_for(std::uint8_t byte, std::optional<std::size_t> pinned) {
    const auto& modes = report_modes();
    // Byte 0x27 gives 7 % 5 = 2, -resources, with -lfanew; a pinned index is not reduced and must
    // lie within the table.
    std::size_t index = pinned.value_or((byte & 0x0F) % modes.size());
    std::vector<std::string> args{"nepeek"};
    if (byte & LFANEW_BIT) args.emplace_back("-lfanew");
    args.insert(args.end(), modes[index].options.begin(), modes[index].options.end());
    args.emplace_back(FUZZ_FILE_NAME);
    return args;
}

}  // namespace nepeek_fuzz
