/*
 * Cuts the fuzzer's bytes into two command files, an environment value and an argument, joins such
 * parts back into bytes, and builds the argument list that leads a run to them.
 */
#include "fuzz/nepeek_command_input.h"

#include <array>

namespace nepeek_fuzz {

namespace {

// The text up to its first NUL, as the environment and argv hold it.
std::string up_to_nul(std::string text) {
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

}  // namespace

command_input split_command_input(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::array<std::string, 4> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last part is not searched, so further separators stay in the argument.
        std::size_t end = i + 1 < parts.size() ? rest.find(PART_SEPARATOR) : std::string_view::npos;
        if (end == std::string_view::npos) {
            // Parts not reached stay empty: "a\n====\nb" gives outer "a", inner "b" and nothing
            // else.
            parts[i] = rest;
            break;
        }
        parts[i] = rest.substr(0, end);
        rest.remove_prefix(end + PART_SEPARATOR.size());
    }
    // Only these two are cut at a NUL; the command files keep theirs.
    return {std::move(parts[0]), std::move(parts[1]), up_to_nul(std::move(parts[2])),
            up_to_nul(std::move(parts[3]))};
}

// Nothing is escaped: a separator inside one of the first three parts makes split_command_input
// divide the text elsewhere.
std::vector<std::uint8_t> join_command_input(const command_input& input) {
    std::string text = input.outer;
    for (const std::string* part : {&input.inner, &input.environment, &input.argument}) {
        text += PART_SEPARATOR;
        text += *part;
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::string> command_arguments(const command_input& input) {
    std::vector<std::string> args{"nepeek", std::string(PROGRAM_NAME),
                                  std::string(OUTER_REFERENCE)};
    if (!input.argument.empty()) args.push_back(input.argument);
    return args;
}

}  // namespace nepeek_fuzz
