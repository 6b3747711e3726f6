#include "neformat/config_messages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "io/visible_text.h"

namespace ne {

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

}  // namespace

void add_config_message(config_messages& messages, int verbosity, config_message message,
                        const message_subject& subject, int error_number, std::uint16_t word) {
    const message_form& form = MESSAGE_FORMS[static_cast<std::size_t>(message)];
    if (std::max(verbosity, 0) < form.level) return;
    const message_values values{{subject.tool_name, subject.file_name},
                                std::to_string(subject.image_number),
                                hex_word(word)};
    std::size_t names_used = 0;
    std::string text;
    for (const char* piece : form.pieces) {
        if (piece == nullptr) break;
        text += expand(piece, values, names_used);
    }
    if (form.system_error) text += system_error_ending(error_number);
    messages.push_back(std::move(text));
}

std::string system_error_ending(int error_number) {
    if (error_number == 0) return "\n";
    std::string text = std::strerror(error_number);
    text += '\n';
    return text;
}

}  // namespace ne
