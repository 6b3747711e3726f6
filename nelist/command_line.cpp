/*
 * Turns the program's arguments into listing flags, an outcome and a list of file arguments.
 * parse_command_line goes over them once from left to right, looks options up in OPTION_NAMES
 * through find_option and lets the entry's function set its flags. A '/' argument that matches no
 * option is looked up among the files, through make_file_name. asks_for_json searches the same
 * table on its own, which matters because a usage, help or version outcome is returned as a fresh
 * value without the json flag.
 */
#include "nelist/command_line.h"

#include <array>
#include <string_view>

#include "io/standard_input.h"

namespace nelist {

namespace {

struct option_name {
    std::string_view name;
    std::size_t compared;  // an option matches on this many leading characters
    // Null marks -JSON: both parse_command_line and asks_for_json recognize it by that.
    void (*apply)(listing_options&);
};

// No two entries share their compared characters, so their order is free. The array size must
// equal the number of entries: a spare one would be zeroed, and its `compared` of 0 would match
// every text.
const std::array<option_name, 12> OPTION_NAMES = {{
    {"VERBOSE", 4, [](listing_options& o) { o.verbose_flag = true; }},
    {"EXPORTS", 3,
     [](listing_options& o) {
         o.export_mode = true;
         o.full_listing = false;
     }},
    {"NORELOC", 3, [](listing_options& o) { o.no_reloc = true; }},
    {"NOBANNER", 3, [](listing_options& o) { o.no_banner = true; }},
    {"CVBLANKS", 3, [](listing_options& o) { o.cv_blanks = true; }},
    {"MAGIC", 3,
     [](listing_options& o) {
         o.no_banner = true;
         o.magic_only = true;
     }},
    {"DESCRIPTION", 4,
     [](listing_options& o) {
         o.no_banner = true;
         o.desc_only = true;
     }},
    {"ASSUME", 3, [](listing_options& o) { o.assume_ne = true; }},
    {"LFANEW", 3, [](listing_options& o) { o.use_lfanew = true; }},
    {"RESOURCES", 3, [](listing_options& o) { o.resources = true; }},
    {"DISASSEMBLE", 3, [](listing_options& o) { o.disassemble = true; }},
    // Sets command_line::json, not a listing mode: the run writes objects in
    // place of listings, whatever other modes are set.
    {"JSON", 3, nullptr},
}};

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Takes upper-case text without its leading sign. Characters past the compared ones are ignored:
// "VERBATIM" matches VERBOSE by "VERB", while "VER" is too short and gives null.
const option_name* find_option(std::string_view text) {
    for (const option_name& option : OPTION_NAMES) {
        if (text.size() >= option.compared &&
            text.substr(0, option.compared) == option.name.substr(0, option.compared)) {
            return &option;
        }
    }
    return nullptr;
}

// Answers that no argument names a file.
class no_files : public io::file_kinds {
public:
    bool is_regular_file(const std::string&) override { return false; }
};

command_line usage() { return {command_line::usage, {}}; }

// An absolute path: no option is written with a second '/'.
bool is_path(const std::string& arg) {
    // Tested ahead of the options, as "/exports/a.exe" would otherwise match EXPORTS by its first
    // three letters.
    return arg[0] == '/' && arg.find('/', 1) != std::string::npos;
}

// A '/' argument that is no option is the file when it names one.
bool names_file(const std::string& arg, io::file_kinds& files) {
    if (arg[0] != '/') return false;
    std::optional<std::string> name = make_file_name(arg, files);
    return name && files.is_regular_file(*name);
}

}  // namespace

command_line parse_command_line(std::span<const std::string> args, listing_options& options,
                                io::file_kinds& files) {
    if (args.size() < 2) return usage();
    command_line line{command_line::list_files, {}};
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || arg.empty() || (arg[0] != '-' && arg[0] != '/') || is_path(arg) ||
            arg == io::STANDARD_INPUT_ARGUMENT) {
            line.file_arguments.push_back(arg);
            continue;
        }
        if (arg.size() > 1 && arg[1] == '?') return usage();
        // "--" ends the options: whatever follows is a file.
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "--help") return {command_line::help, {}};
        if (arg == "--version") return {command_line::version, {}};
        // An option wins over a file of the same name: "/resume.exe" matches RESOURCES by "RES"
        // and counts as a file only after "--". Just one sign is dropped, so "--json" matches
        // nothing and ends in usage.
        const option_name* option = find_option(upper_case(std::string_view(arg).substr(1)));
        if (option && !option->apply) {
            line.json = true;
        } else if (option) {
            option->apply(options);
        } else if (names_file(arg, files)) {
            line.file_arguments.push_back(arg);
        } else {
            return usage();
        }
    }
    return line.file_arguments.empty() ? usage() : line;
}

command_line parse_command_line(std::span<const std::string> args, listing_options& options) {
    no_files none;
    return parse_command_line(args, options, none);
}

bool asks_for_json(std::span<const std::string> args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") return false;
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        const option_name* option = find_option(upper_case(std::string_view(arg).substr(1)));
        if (option != nullptr && !option->apply) return true;
    }
    return false;
}

std::optional<std::string> make_file_name(const std::string& argument, io::file_kinds& files) {
    std::string name = argument;
    if (name.find('.') == std::string::npos && !files.is_regular_file(name)) name += ".exe";
    // Checked after the suffix is added: with a PATH_MAX of 4096, a name of 4091 characters that
    // gets ".exe" still fits at 4095, one of 4092 does not.
    if (name.size() > FILE_NAME_MAX) return std::nullopt;
    return name;
}

}  // namespace nelist
