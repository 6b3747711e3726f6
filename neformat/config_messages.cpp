#include "common/config_messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "common/console.h"
#include "io/visible_text.h"

namespace common {

namespace {

// How a message is written: from which verbosity on (0: at every one), its
// pieces in order, and whether the system error text ends it. In the pieces,
// the first "%s" is the tool name and the second the file name, "%d" the
// image number and "%04X" the message's word.
struct message_form {
    int level;
    std::array<const char*, 3> pieces;
    bool system_error;
};

constexpr std::array<message_form, 14> MESSAGE_FORMS = {{
    {2, {"%s: Error reading image signature #%d", " from: %s", nullptr}, true},
    {2, {"%s: Error reading image header", " #%d from: %s", nullptr}, true},
    {1,
     {"%s: Executable image #%d in:", " %s is multi-segmented .EXP\n", "and cannot be configured.\n"},
     false},
    {1, {"%s: Executable image #%d in:", " %s is packed .EXP\n", "and cannot be configured.\n"}, false},
    {2, {"%s: Error reading segment table", " #%d from: %s", nullptr}, true},
    {2, {"%s: Error reading SYM1 header", " #%d from: %s", nullptr}, true},
    {2, {"%s: Error FSYM header encountered", " #%d from: %s", nullptr}, true},
    {0, {"%s: Error reading DLLD header", " #%d from: %s", nullptr}, true},
    {2, {"%s: Unknown executable file signature: %04X ", "in program #%d of: %s\n", nullptr}, false},
    {2, {"%s: Error reading config block #%d", " from: %s", nullptr}, true},
    {1,
     {"%s: The configuration block in", " image #%d is obsolete and cannot\n",
      "be configured by this program.\n"},
     false},
    {2, {"%s: Invalid config block signature: ", "%04X in image #%d of: %s\n", nullptr}, false},
    {2, {"%s: Unknown Tarnwick signature: ", "%04X in image #%d of: %s\n", nullptr}, false},
    {0, {"%s: Error corrupted DLL dir #%d", " from: %s", nullptr}, true},
}};

std::string hex_word(std::uint16_t word) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[word & 0xF];
        word = static_cast<std::uint16_t>(word >> 4);
    }
    return text;
}

// The texts a message shows, each in the place of its conversion.
struct message_values {
    std::array<std::string_view, 2> names;  // tool name, file name
    std::string image_number;
    std::string word;
};

std::string expand(std::string_view piece, const message_values& values, std::size_t& names_used) {
    std::string text;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const std::string_view rest = piece.substr(i);
        if (rest.starts_with("%s")) {
            // The tool and file names are shown in their visible form.
            if (names_used < values.names.size()) text += io::visible(values.names[names_used++]);
            ++i;
        } else if (rest.starts_with("%d")) {
            text += values.image_number;
            ++i;
        } else if (rest.starts_with("%04X")) {
            text += values.word;
            i += 3;
        } else {
            text += piece[i];
        }
    }
    return text;
}

std::string_view name_or_empty(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

void write_config_message(session& run, const reader_state& state, int verbosity,
                          config_message message, std::uint16_t word) {
    const message_form& form = MESSAGE_FORMS[static_cast<std::size_t>(message)];
    if (std::max(verbosity, 0) < form.level) return;
    // Writing the pieces must not lose the error number that ends them.
    const int error_number = errno;
    const message_values values{{name_or_empty(state.tool_name), name_or_empty(state.file_name)},
                                std::to_string(state.image_number),
                                hex_word(word)};
    std::size_t names_used = 0;
    for (const char* piece : form.pieces) {
        if (piece == nullptr) break;
        err_write(run, expand(piece, values, names_used));
    }
    if (form.system_error) {
        errno = error_number;
        report_system_error(run);
    }
}

void report_system_error(session& run) {
    const int error_number = errno;
    if (error_number == 0) {
        err_write(run, "\n");
        return;
    }
    std::string text = std::strerror(error_number);
    text += '\n';
    err_write(run, text);
}

}  // namespace common
