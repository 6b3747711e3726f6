#include "nelist/command_line.h"

#include <array>
#include <string_view>

namespace nelist {

namespace {

struct option_name {
    std::string_view name;
    std::size_t compared;  // an option matches on this many leading characters
    void (*apply)(listing_options&);
};

const std::array<option_name, 8> OPTION_NAMES = {{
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
}};

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

const option_name* find_option(std::string_view text) {
    for (const option_name& option : OPTION_NAMES) {
        if (text.size() >= option.compared &&
            text.substr(0, option.compared) == option.name.substr(0, option.compared)) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

command_line parse_command_line(std::span<const std::string> args, listing_options& options) {
    command_line result;
    if (args.size() < 2) {
        result.outcome = command_line::usage;
        return result;
    }
    for (const std::string& arg : args.subspan(1)) {
        if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) {
            result.outcome = command_line::list_file;
            result.file_argument = arg;
            return result;
        }
        if (arg.size() > 1 && arg[1] == '?') {
            result.outcome = command_line::usage;
            return result;
        }
        const option_name* option = find_option(upper_case(std::string_view(arg).substr(1)));
        if (!option) {
            result.outcome = command_line::usage;
            return result;
        }
        option->apply(options);
    }
    return result;
}

std::optional<std::string> make_file_name(const std::string& argument) {
    std::string name = argument;
    if (name.find('.') == std::string::npos) name += ".exe";
    if (name.size() + 1 > FILE_NAME_SIZE) return std::nullopt;
    return name;
}

}  // namespace nelist
