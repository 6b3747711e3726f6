// How the command-file target reads its input: up to four texts separated by
// a line of four '=' characters. The first is the command file that the
// command line names (@fuzz), the second a command file it can name in turn
// (@inner), the third the value of the environment variable OPTS (%OPTS),
// the fourth one more command-line argument after them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nepeek_fuzz {

inline constexpr std::string_view PART_SEPARATOR = "\n====\n";

inline constexpr std::string_view OUTER_COMMAND_FILE = "fuzz.cmd";
inline constexpr std::string_view OUTER_REFERENCE = "@fuzz";  // .cmd is the default
inline constexpr std::string_view INNER_COMMAND_FILE = "inner.cmd";
inline constexpr std::string_view ENVIRONMENT_NAME = "OPTS";
// A program that imports by ordinal from system modules and from a DLL of
// its own, and a DLL with exports, for the command line to name.
inline constexpr std::string_view PROGRAM_NAME = "f.exe";
inline constexpr std::string_view LIBRARY_NAME = "g.dll";

struct command_input {
    std::string outer;        // fuzz.cmd
    std::string inner;        // inner.cmd
    std::string environment;  // OPTS; an environment value ends at a NUL
    std::string argument;     // left out when empty; an argument ends at a NUL
};

command_input split_command_input(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> join_command_input(const command_input& input);

// nepeek's arguments: the program's name, the outer command file, and the
// extra argument when there is one.
std::vector<std::string> command_arguments(const command_input& input);

}  // namespace nepeek_fuzz
