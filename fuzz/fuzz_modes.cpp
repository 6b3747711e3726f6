/*
 * Maps a mode's name to its index, an index to a mode byte, and a mode byte to nelist's arguments,
 * all through the order of one table.
 */
#include "fuzz/fuzz_modes.h"

namespace nelist_fuzz {

const std::vector<fuzz_mode>& fuzz_modes() {
    // Saved inputs hold indexes, so reordering rows changes their meaning. More than 16 rows would
    // not fit the low four bits: index 16 would read as ASSUME_BIT.
    static const std::vector<fuzz_mode> modes = {
        {"full", {}},
        {"exports", {"-EXPORTS"}},
        {"description", {"-DESCRIPTION"}},
        {"magic", {"-MAGIC"}},
        {"noreloc", {"-NORELOC"}},
        {"cvblanks", {"-CVBLANKS"}},
        {"resources", {"-RESOURCES"}},
        {"disassemble", {"-DISASSEMBLE"}},
        {"json", {"-JSON"}},
    };
    return modes;
}

std::optional<std::size_t> find_mode(std::string_view name) {
    const auto& modes = fuzz_modes();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].name == name) return i;
    }
    return std::nullopt;
}

std::uint8_t mode_byte(std::size_t index, bool assume) {
    return static_cast<std::uint8_t>(index | (assume ? ASSUME_BIT : 0));
}

std::vector<std::string> arguments_for(std::uint8_t byte, std::optional<std::size_t> pinned) {
    const auto& modes = fuzz_modes();
    // For 0x3B, 11 % 9 gives 2, "description", with both switches added. A pinned index is not
    // reduced, so it must be below modes.size().
    std::size_t index = pinned.value_or((byte & 0x0F) % modes.size());
    std::vector<std::string> args{"nelist"};
    if (byte & ASSUME_BIT) args.emplace_back("-ASSUME");
    if (byte & LFANEW_BIT) args.emplace_back("-LFANEW");
    args.insert(args.end(), modes[index].options.begin(), modes[index].options.end());
    args.emplace_back(FUZZ_FILE_NAME);
    return args;
}

}  // namespace nelist_fuzz
