#include "nepeek/import_text.h"

#include <algorithm>

#include "cmdline/token.h"
#include "io/visible_text.h"
#include "nepeek/import_switch.h"

namespace nepeek {

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// A character that no escape keeps in the word a command file reads: it
// ends the word, begins a comment or ends the symbol; a control character
// would be written in its caret form.
bool breaks_the_value(char c) {
    return c == '=' || c == ' ' || c == '!' || io::is_control_byte(static_cast<unsigned char>(c));
}

}  // namespace

std::optional<std::string> symbol_text(std::string_view name) {
    if (name.empty() || std::any_of(name.begin(), name.end(), breaks_the_value)) return std::nullopt;
    std::string text;
    text.reserve(2 * name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A word that begins with '@' names a command file.
        const bool plain = i == 0 ? is_symbol_char(c) && c != '@' : is_symbol_char(c) || is_decimal_digit(c);
        if (!plain) text += '\\';
        text += c;
    }
    return text;
}

bool module_reads_back(std::string_view module) {
    // An '=' may stay: the symbol holds none, so the value's first '=' is
    // the one before the module.
    auto breaks_the_module = [](char c) { return c == '.' || (c != '=' && breaks_the_value(c)); };
    if (std::any_of(module.begin(), module.end(), breaks_the_module)) return false;
    return check_module_name(module).ok;
}

bool value_fits_a_word(std::size_t value_length) {
    // The line end that follows the value counts towards the word's limit.
    return value_length < cmdline::TOKEN_MAX;
}

}  // namespace nepeek
